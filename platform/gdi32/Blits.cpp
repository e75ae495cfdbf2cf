// BitBlt and StretchBlt between any two device contexts, with the raster
// operations the framework uses: a copy and a bitwise OR.

#include "DeviceContext.h"
#include "Raster.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

using host::CDeviceContext;

extern "C" BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                  int ySrc, int wSrc, int hSrc, DWORD rop)
{
    CDeviceContext* pTarget = CDeviceContext::FromHandle(hdcDest);
    CDeviceContext* pSource = CDeviceContext::FromHandle(hdcSrc);
    if (pTarget == nullptr || pSource == nullptr)
        return host::FailWithError(host::EService::kGdi32, "StretchBlt", ERROR_INVALID_HANDLE, FALSE);
    host::ERasterOp op;
    if (rop == SRCCOPY) {
        op = host::ERasterOp::kCopy;
    } else if (rop == SRCPAINT) {
        op = host::ERasterOp::kOr;
    } else
        return host::FailWithError(host::EService::kGdi32, "StretchBlt", ERROR_NOT_SUPPORTED, FALSE);
    host::SRasterColors colors;
    colors.dwTargetText = pTarget->GetTextColor();
    colors.dwTargetBackground = pTarget->GetBkColor();
    colors.dwSourceBackground = pSource->GetBkColor();
    host::StretchRaster(pTarget->GetTarget(), host::SRasterArea{xDest, yDest, wDest, hDest}, pSource->GetTarget(),
                        host::SRasterArea{xSrc, ySrc, wSrc, hSrc}, op, colors);
    return TRUE;
}

extern "C" BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
