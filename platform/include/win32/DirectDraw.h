/*
 * Declares the part of DirectDraw 7 that puts pictures on the screen, as abstract COM interfaces
 * with their structures, flags and result codes. DirectDrawCreateEx gives the first object; a
 * cooperative level is set on it before display modes are changed or surfaces made. CreateSurface
 * then reads a DDSURFACEDESC2 and hands back surfaces, which are filled and copied through Blt and
 * BltFast, or written directly between Lock and Unlock or GetDC and ReleaseDC. When a call reports
 * DDERR_SURFACELOST, the surface is restored and its picture must be drawn again. Objects are
 * counted, so their lifetime ends through Release.
 */
#pragma once
// DirectDraw 7 as the framework uses it: the DirectDraw object, the primary
// surface, offscreen surfaces, blits with effects and colour keys, locking.
// Structures keep the documented fields; their sizes are this platform's own,
// so callers fill dwSize with sizeof, as DirectDraw checks it.

#include "Com.h"
#include "Gdi32.h"
#include "WinTypes.h"

struct IDirectDraw7;
struct IDirectDrawSurface7;
typedef IDirectDraw7* LPDIRECTDRAW7;
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;
struct IDirectDrawClipper;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

// A range of colours, both ends included. For a single transparent colour, put the same pixel
// value in both fields. The values are in the surface's own pixel format, not COLORREFs.
struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwYUVBitCount;
        DWORD dwZBufferBitDepth;
        DWORD dwAlphaBitDepth;
    };
    // The masks show where a channel sits in a pixel. In a 5-6-5 format they are 0xF800, 0x07E0
    // and 0x001F, so code that packs pixels should derive its shifts from them.
    union {
        DWORD dwRBitMask;
        DWORD dwYBitMask;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwUBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwVBitMask;
    };
    union {
        DWORD dwRGBAlphaBitMask;
        DWORD dwYUVAlphaBitMask;
    };
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    union {
        DWORD dwCaps4;
        DWORD dwVolumeDepth;
    };
};

// Describes a surface or display mode, both as a request and as an answer. The DDSD_ bits in
// dwFlags say which fields count, so a field filled without its bit is ignored.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which may be more than width times bytes per pixel. Step
    // rows by this value: a 100-pixel, 16-bit row holds 200 bytes, yet the pitch may be 256.
    union {
        LONG lPitch;
        DWORD dwLinearSize;
    };
    union {
        DWORD dwBackBufferCount;
        DWORD dwDepth;
    };
    union {
        DWORD dwMipMapCount;
        DWORD dwRefreshRate;
        DWORD dwSrcVBHandle;
    };
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Filled by Lock with the address of the pixels; it stops being valid at Unlock.
    LPVOID lpSurface;
    union {
        DDCOLORKEY ddckCKDestOverlay;
        DWORD dwEmptyFaceColor;
    };
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    union {
        DDPIXELFORMAT ddpfPixelFormat;
        DWORD dwFVF;
    };
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
typedef DDSURFACEDESC2* LPDDSURFACEDESC2;

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    union {
        DWORD dwZDestConst;
        LPVOID lpDDSZBufferDest;
    };
    DWORD dwZSrcConstBitDepth;
    union {
        DWORD dwZSrcConst;
        LPVOID lpDDSZBufferSrc;
    };
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    union {
        DWORD dwAlphaDestConst;
        LPVOID lpDDSAlphaDest;
    };
    DWORD dwAlphaSrcConstBitDepth;
    union {
        DWORD dwAlphaSrcConst;
        LPVOID lpDDSAlphaSrc;
    };
    // The pointer member makes this union as wide as a pointer. Where pointers take eight bytes,
    // storing dwFillColor sets just four of them, so clear the whole structure first.
    union {
        DWORD dwFillColor;
        DWORD dwFillDepth;
        DWORD dwFillPixel;
        LPVOID lpDDSPattern;
    };
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
typedef DDBLTFX* LPDDBLTFX;

// The methods' order fixes their slots in the virtual table. This list is shorter than the
// system's own interface, so callers and implementation must both be built from this declaration,
// and a reordering needs both rebuilt.
struct IDirectDraw7 : IUnknown {
    virtual HRESULT WINAPI CreateSurface(LPDDSURFACEDESC2 lpDDSurfaceDesc2, LPDIRECTDRAWSURFACE7* lplpDDSurface,
                                         IUnknown* pUnkOuter) = 0;
    virtual HRESULT WINAPI GetDisplayMode(LPDDSURFACEDESC2 lpDDSurfaceDesc2) = 0;
    virtual HRESULT WINAPI RestoreDisplayMode() = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    virtual HRESULT WINAPI SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                                          DWORD dwFlags) = 0;
    virtual HRESULT WINAPI RestoreAllSurfaces() = 0;

protected:
    // Protected and not virtual, so deleting through an interface pointer does not compile;
    // Release is the way to let go.
    ~IDirectDraw7() = default;
};

struct IDirectDrawSurface7 : IUnknown {
    // Copies and stretches when the two rectangles differ in size. A null rectangle means the
    // whole surface, and a colour fill takes a null source with its colour in lpDDBltFx.
    virtual HRESULT WINAPI Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                               LPDDBLTFX lpDDBltFx) = 0;
    // Copies without stretching: the size comes from the source rectangle, and dwX and dwY place
    // its upper left corner.
    virtual HRESULT WINAPI BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                                   DWORD dwFlags) = 0;
    virtual HRESULT WINAPI GetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) = 0;
    virtual HRESULT WINAPI GetDC(HDC* lphDC) = 0;
    virtual HRESULT WINAPI GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat) = 0;
    virtual HRESULT WINAPI GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc) = 0;
    virtual HRESULT WINAPI IsLost() = 0;
    // A successful Lock must be matched by Unlock before the surface takes part in a blit, or the
    // blit fails as busy.
    virtual HRESULT WINAPI Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) = 0;
    virtual HRESULT WINAPI ReleaseDC(HDC hDC) = 0;
    virtual HRESULT WINAPI Restore() = 0;
    virtual HRESULT WINAPI SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) = 0;
    virtual HRESULT WINAPI SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) = 0;
    virtual HRESULT WINAPI Unlock(LPRECT lpRect) = 0;

protected:
    ~IDirectDrawSurface7() = default;
};

extern "C" {
HOST_API extern const GUID IID_IDirectDraw7;
// lplpDD is untyped, so iid decides what it receives: pass IID_IDirectDraw7 and the address of an
// LPDIRECTDRAW7 cast to LPVOID*.
HOST_API HRESULT WINAPI DirectDrawCreateEx(GUID* lpGuid, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter);
}

// These names are plain COM results under another name, so a switch cannot list both DDERR_GENERIC
// and E_FAIL.
#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
// A DirectDraw failure of its own is 0x88760000 plus a decimal code: 0x1C2 is 450, which gives
// DDERR_SURFACELOST as 0x887601C2.
#define DDERR_INVALIDMODE ((HRESULT)0x88760078)
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
#define DDERR_WASSTILLDRAWING ((HRESULT)0x8876021C)
#define DDERR_CANTCREATEDC ((HRESULT)0x88760245)
#define DDERR_NOTLOCKED ((HRESULT)0x88760248)
#define DDERR_NODC ((HRESULT)0x8876024A)
#define DDERR_DCALREADYCREATED ((HRESULT)0x8876026C)

// DDSCL_EXCLUSIVE and DDSCL_FULLSCREEN go together; a windowed program passes DDSCL_NORMAL
// instead.
#define DDSCL_FULLSCREEN 0x00000001L
#define DDSCL_ALLOWREBOOT 0x00000002L
#define DDSCL_NOWINDOWCHANGES 0x00000004L
#define DDSCL_NORMAL 0x00000008L
#define DDSCL_EXCLUSIVE 0x00000010L

// Combined with OR in DDSURFACEDESC2's dwFlags. An offscreen surface of a given size sets caps,
// height and width: 1 | 2 | 4 = 7.
#define DDSD_CAPS 0x00000001L
#define DDSD_HEIGHT 0x00000002L
#define DDSD_WIDTH 0x00000004L
#define DDSD_PITCH 0x00000008L
#define DDSD_BACKBUFFERCOUNT 0x00000020L
#define DDSD_LPSURFACE 0x00000800L
#define DDSD_PIXELFORMAT 0x00001000L
#define DDSD_CKSRCBLT 0x00010000L
#define DDSD_REFRESHRATE 0x00040000L

#define DDSCAPS_OFFSCREENPLAIN 0x00000040L
#define DDSCAPS_PRIMARYSURFACE 0x00000200L
#define DDSCAPS_SYSTEMMEMORY 0x00000800L
#define DDSCAPS_VIDEOMEMORY 0x00004000L
#define DDSCAPS_LOCALVIDMEM 0x10000000L

#define DDPF_ALPHAPIXELS 0x00000001L
#define DDPF_RGB 0x00000040L

// These bits tell Blt which parts of DDBLTFX to read: a mirror flag in dwDDFX has no effect unless
// DDBLT_DDFX is passed too.
#define DDBLT_COLORFILL 0x00000400L
#define DDBLT_DDFX 0x00000800L
#define DDBLT_KEYDEST 0x00002000L
#define DDBLT_KEYSRC 0x00008000L
#define DDBLT_WAIT 0x01000000L

#define DDBLTFX_MIRRORLEFTRIGHT 0x00000002L
#define DDBLTFX_MIRRORUPDOWN 0x00000004L
#define DDBLTFX_NOTEARING 0x00000008L

// BltFast has its own numbers. DDBLT_WAIT is 0x01000000 but DDBLTFAST_WAIT is 0x10, so the two
// sets must not be mixed.
#define DDBLTFAST_NOCOLORKEY 0x00000000
#define DDBLTFAST_SRCCOLORKEY 0x00000001
#define DDBLTFAST_DESTCOLORKEY 0x00000002
#define DDBLTFAST_WAIT 0x00000010

#define DDCKEY_COLORSPACE 0x00000001L
#define DDCKEY_DESTBLT 0x00000002L
#define DDCKEY_SRCBLT 0x00000008L

// Zero, and so the default: it cannot be tested for with a bitwise AND.
#define DDLOCK_SURFACEMEMORYPTR 0x00000000L
#define DDLOCK_WAIT 0x00000001L
#define DDLOCK_READONLY 0x00000010L
#define DDLOCK_WRITEONLY 0x00000020L
