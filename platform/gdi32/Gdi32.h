#pragma once
// The GDI32 services the framework uses: GDI object handles and the stock
// objects. Device contexts, bitmaps and text are declared with them.

#include "../types/WinTypes.h"

// Every GDI object handle is an HGDIOBJ; the specific kinds are kept apart
// for the compiler but convert to it.
struct HGDIOBJ__ {};
typedef HGDIOBJ__* HGDIOBJ;
struct HBRUSH__ : HGDIOBJ__ {};
typedef HBRUSH__* HBRUSH;
struct HFONT__ : HGDIOBJ__ {};
typedef HFONT__* HFONT;
struct HBITMAP__ : HGDIOBJ__ {};
typedef HBITMAP__* HBITMAP;
QUORVEL_DECLARE_HANDLE(HDC);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SYSTEM_FONT 13

extern "C" {
HOST_API HGDIOBJ WINAPI GetStockObject(int i);
}
