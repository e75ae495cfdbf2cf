/*
 * Declares drawing in memory and copying between device contexts. A bitmap or font is made or
 * loaded, selected into a context, used by the text and blit calls, and deselected before it is
 * deleted. A DIB section also exposes its pixels as plain memory, so code can draw in it both
 * directly and through GDI. The structures describe those pixels: their size, row length, channel
 * order and colour table.
 */
#pragma once
// The GDI32 services the framework uses: GDI object handles and the stock
// objects, memory device contexts, bitmaps and DIB sections, and the blits
// between device contexts. Text is declared with them.

#include "WinTypes.h"

// Every GDI object handle is an HGDIOBJ; the specific kinds are kept apart
// for the compiler but convert to it.
struct HGDIOBJ__ {};
typedef HGDIOBJ__* HGDIOBJ;
// Deriving from HGDIOBJ__ lets an HBRUSH pass as an HGDIOBJ without a cast, while an HBRUSH given
// for an HFONT fails to compile. Going back, as with SelectObject's result, takes a cast.
struct HBRUSH__ : HGDIOBJ__ {};
typedef HBRUSH__* HBRUSH;
struct HFONT__ : HGDIOBJ__ {};
typedef HFONT__* HFONT;
struct HBITMAP__ : HGDIOBJ__ {};
typedef HBITMAP__* HBITMAP;
// Stands apart from the object handles: a context ends with DeleteDC, not DeleteObject.
QUORVEL_DECLARE_HANDLE(HDC);

// Indexes for GetStockObject. Stock objects belong to the system and need no DeleteObject.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SYSTEM_FONT 13

#define TRANSPARENT 1
#define OPAQUE 2
// Marks failure in calls that return a colour. RGB leaves the top byte zero, so no colour it makes
// can equal this.
#define CLR_INVALID 0xFFFFFFFF
// A COLORREF from its three channels: red in the low byte, blue in the third.
#define RGB(r, g, b) ((COLORREF)((DWORD)(BYTE)(r) | ((DWORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))
// Counts the closing null, so a face name has at most 31 characters.
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
// Pitch fills the low bits and family the high ones of one argument: FIXED_PITCH | FF_MODERN is
// 0x31.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* PBITMAP;
typedef BITMAP* LPBITMAP;

// Blue comes first in memory, the reverse of a COLORREF, so copying one onto the other swaps red
// and blue.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored from the bottom up, negative for top down: -480 puts the top row
    // first in memory.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // Rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes and take 16. It may be 0
    // for BI_RGB.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first entry of a longer table. An 8-bit bitmap with 256 colours needs the 40-byte header
    // and 1024 bytes of colours, so allocate more than sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* PBITMAPINFO;
typedef BITMAPINFO* LPBITMAPINFO;

// What GetObjectA fills for a DIB section when given this structure's size; given the size of a
// BITMAP, it fills just that first part.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
// The colour table's place holds three channel masks, used with 16 and 32 bits a pixel.
#define BI_BITFIELDS 3L

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define SRCCOPY ((DWORD)0x00CC0020)
// Combines source and destination with OR, so black source pixels leave the destination as it was.
#define SRCPAINT ((DWORD)0x00EE0086)

// LoadImageA belongs to USER32 on Windows; here it is made by the bitmap code.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
// The name is then a file path instead of a resource, and hInst is not used to find it.
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

// DrawTextA and DrawTextW belong to USER32 on Windows; here the text code makes them.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Works with DT_SINGLELINE, as DT_BOTTOM does; text of several lines starts at the top.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures without drawing: the rectangle is changed to fit the text, so pass a copy if the
// original is still needed.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

extern "C" {
HOST_API HGDIOBJ WINAPI GetStockObject(int i);

// A negative cHeight sets the height of the characters, a positive one that of the cell, which
// includes internal leading.
HOST_API HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                  LPCSTR pszFaceName);
HOST_API HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                  LPCWSTR pszFaceName);
// Returns the previous colour, so that a caller can put it back.
HOST_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
HOST_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
HOST_API int WINAPI SetBkMode(HDC hdc, int mode);
// c is a length in characters, so the string need not end with a null and one that does should not
// count it.
HOST_API BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
HOST_API BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
HOST_API BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
HOST_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
HOST_API int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
HOST_API int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);

// The new context starts with a one-pixel monochrome bitmap; select a real bitmap before drawing.
HOST_API HDC WINAPI CreateCompatibleDC(HDC hdc);
HOST_API BOOL WINAPI DeleteDC(HDC hdc);
// Returns the object replaced. Keep it and select it back before deleting yours, as an object
// still selected in a context should not be deleted.
HOST_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
HOST_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
HOST_API int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);

// ppvBits receives the address of the pixels. With a null hSection they belong to the bitmap and
// go with it at DeleteObject, so the pointer must not outlive it.
HOST_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                         DWORD offset);
// Reads the table of the DIB section selected into hdc, so select the bitmap first. It returns the
// number of entries read, 0 on failure.
HOST_API UINT WINAPI GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
HOST_API HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);

HOST_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Scales when the two sizes differ; opposite signs on the source and destination width or height
// mirror the picture along that axis.
HOST_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                                int wSrc, int hSrc, DWORD rop);
}
