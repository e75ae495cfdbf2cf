// Fonts and text: CreateFontA, the text colour and background mode of a
// device context, and TextOutA.

#include "core/CodePage.h"

#include "win32/Kernel32.h"
#include "DeviceContext.h"
#include "FontFace.h"
#include "GdiFont.h"
#include "TextMask.h"
#include "core/Trace.h"

#include <cstring>

using host::CDeviceContext;
using host::CGdiFont;

extern "C" HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                    DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                    DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                                    DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    // Turned text, output precision, clipping and quality change nothing in
    // how the host draws a line of unrotated, unantialiased text.
    (void)cEscapement;
    (void)cOrientation;
    (void)iOutPrecision;
    (void)iClipPrecision;
    (void)iQuality;
    host::CFontDescription description;
    description.m_nHeight = cHeight;
    description.m_nWidth = cWidth;
    description.m_nWeight = cWeight;
    description.m_bItalic = bItalic != 0;
    description.m_bUnderline = bUnderline != 0;
    description.m_bStrikeOut = bStrikeOut != 0;
    description.m_nCharSet = BYTE(iCharSet);
    description.m_nPitchAndFamily = BYTE(iPitchAndFamily);
    // GDI reads at most 31 characters of a face name.
    if (pszFaceName != nullptr)
        description.m_faceName.assign(pszFaceName, strnlen(pszFaceName, LF_FACESIZE - 1));
    return static_cast<HFONT>(static_cast<HGDIOBJ>((new CGdiFont(description, false))->GetHandle()));
}

extern "C" COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    return pContext != nullptr ? pContext->SetTextColor(color) : CLR_INVALID;
}

extern "C" COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    return pContext != nullptr ? pContext->SetBkColor(color) : CLR_INVALID;
}

extern "C" int WINAPI SetBkMode(HDC hdc, int mode)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    if (pContext == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return pContext->SetBkMode(mode);
}

extern "C" BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    if (pContext == nullptr || c < 0 || (lpString == nullptr && c > 0)) 
        return host::FailWithError(host::EService::kGdi32, "TextOutA", ERROR_INVALID_PARAMETER, FALSE);
    if (c == 0)
        return TRUE;
    auto* pFont = static_cast<CGdiFont*>(pContext->GetFont());
    const host::CPixelPlane target = pContext->GetTarget();
    if (pFont == nullptr || target.m_pTopRow == nullptr)
        return FALSE;

    const auto pMask = pFont->GetFace().RenderText(host::Cp932ToUtf32(lpString, size_t(c)));
    const DWORD dwInk = target.ValueOf(pContext->GetTextColor());
    const DWORD dwPaper = target.ValueOf(pContext->GetBkColor());
    const bool bOpaque = pContext->GetBkMode() == OPAQUE;
    // The text's top-left corner is at (x, y); what falls outside the target is clipped.
    for (int nRow = 0; nRow < pMask->GetHeight(); ++nRow) {
        const LONG ty = LONG(y) + nRow;
        if (ty < 0 || ty >= target.m_nHeight)
            continue;
        const uint8_t* pCoverage = pMask->GetRow(nRow);
        for (int nColumn = 0; nColumn < pMask->GetWidth(); ++nColumn) {
            const LONG tx = LONG(x) + nColumn;
            if (tx < 0 || tx >= target.m_nWidth)
                continue;
            if (pCoverage[nColumn] != 0)
                target.Write(tx, ty, dwInk);
            else if (bOpaque)
                target.Write(tx, ty, dwPaper);
        }
    }
    return TRUE;
}
