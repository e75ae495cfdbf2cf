// Fonts and text: CreateFontA and CreateFontW, the text colour and background
// mode of a device context, and TextOutA and TextOutW.

#include "DeviceContext.h"
#include "FontFace.h"
#include "GdiFont.h"
#include "TextMask.h"
#include "core/CodePage.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <algorithm>
#include <cstring>
#include <string>

using host::CDeviceContext;
using host::CGdiFont;

namespace {

// Texts up to this long are converted on the stack; longer ones on the heap.
const size_t kShortText = 256;

// The text's box filled with paper where the mode is opaque, then its ink,
// clipped to the target, in pixels of the target's own width.
template <typename TPixel>
void DrawText(const host::SPixelPlane& target, LONG x, LONG y, host::CFontFace& face, const char32_t* pText,
              size_t nLength, DWORD dwInk, DWORD dwPaper, bool bOpaque)
{
    const int nWidth = face.MeasureText(pText, nLength);
    auto pixel = [&target](LONG tx, LONG ty) -> TPixel* { return reinterpret_cast<TPixel*>(target.Row(ty)) + tx; };
    if (bOpaque) {
        for (LONG ty = std::max(y, LONG(0)); ty < std::min(y + face.GetCellHeight(), target.m_nHeight); ++ty) {
            for (LONG tx = std::max(x, LONG(0)); tx < std::min(x + LONG(nWidth), target.m_nWidth); ++tx)
                *pixel(tx, ty) = TPixel(dwPaper);
        }
    }
    face.LayOut(pText, nLength, nWidth, [&](int gx, int gy) {
        const LONG tx = x + gx;
        const LONG ty = y + gy;
        if (tx >= 0 && ty >= 0 && tx < target.m_nWidth && ty < target.m_nHeight)
            *pixel(tx, ty) = TPixel(dwInk);
    });
}

}  // namespace

namespace {

HFONT CreateFont(int cHeight, int cWidth, int cWeight, DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut,
                 DWORD iCharSet, DWORD iPitchAndFamily, std::string faceName)
{
    host::CFontDescription description;
    description.m_nHeight = cHeight;
    description.m_nWidth = cWidth;
    description.m_nWeight = cWeight;
    description.m_bItalic = bItalic != 0;
    description.m_bUnderline = bUnderline != 0;
    description.m_bStrikeOut = bStrikeOut != 0;
    description.m_nCharSet = BYTE(iCharSet);
    description.m_nPitchAndFamily = BYTE(iPitchAndFamily);
    description.m_faceName = std::move(faceName);
    return static_cast<HFONT>(static_cast<HGDIOBJ>((new CGdiFont(description, false))->GetHandle()));
}

}  // namespace

// Turned text, output precision, clipping and quality change nothing in how
// the host draws a line of unrotated, unantialiased text.
extern "C" HFONT WINAPI CreateFontA(int cHeight, int cWidth, int, int, int cWeight, DWORD bItalic, DWORD bUnderline,
                                    DWORD bStrikeOut, DWORD iCharSet, DWORD, DWORD, DWORD, DWORD iPitchAndFamily,
                                    LPCSTR pszFaceName)
{
    // GDI reads at most 31 bytes of a face name, in the host's code page 932.
    std::string faceName;
    if (pszFaceName != nullptr)
        faceName = host::Cp932ToUtf8(std::string(pszFaceName, strnlen(pszFaceName, LF_FACESIZE - 1)).c_str());
    return CreateFont(cHeight, cWidth, cWeight, bItalic, bUnderline, bStrikeOut, iCharSet, iPitchAndFamily,
                      std::move(faceName));
}

extern "C" HFONT WINAPI CreateFontW(int cHeight, int cWidth, int, int, int cWeight, DWORD bItalic, DWORD bUnderline,
                                    DWORD bStrikeOut, DWORD iCharSet, DWORD, DWORD, DWORD, DWORD iPitchAndFamily,
                                    LPCWSTR pszFaceName)
{
    // GDI reads at most 31 units of a face name.
    std::string faceName;
    if (pszFaceName != nullptr) {
        size_t nUnits = 0;
        while (nUnits < LF_FACESIZE - 1 && pszFaceName[nUnits] != 0)
            ++nUnits;
        char32_t face[LF_FACESIZE];
        const size_t nLength = host::Utf16ToUtf32(pszFaceName, nUnits, face, LF_FACESIZE);
        faceName = host::Utf32ToUtf8(face, nLength);
    }
    return CreateFont(cHeight, cWidth, cWeight, bItalic, bUnderline, bStrikeOut, iCharSet, iPitchAndFamily,
                      std::move(faceName));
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

namespace {

// Draws characters of a text the way TextOutA and TextOutW share.
BOOL DrawCharacters(const char* szCall, HDC hdc, int x, int y, const char32_t* pText, size_t nLength)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    auto* pFont = pContext != nullptr ? static_cast<CGdiFont*>(pContext->GetFont()) : nullptr;
    const host::SPixelPlane target = pContext != nullptr ? pContext->GetTarget() : host::SPixelPlane();
    if (pFont == nullptr || target.m_pTopRow == nullptr)
        return host::TraceFailure(host::EService::kGdi32, szCall, FALSE, "the context has no font or no pixels");
    host::CFontFace& face = pFont->GetFace();
    // GDI always has a font to draw with; without one, the call draws nothing and says so.
    if (!face.HasFont())
        return host::TraceFailure(host::EService::kGdi32, szCall, FALSE, "there is no font to draw with");
    const DWORD dwInk = target.ValueOf(pContext->GetTextColor());
    const DWORD dwPaper = target.ValueOf(pContext->GetBkColor());
    const bool bOpaque = pContext->GetBkMode() == OPAQUE;
    // The text's top-left corner is at (x, y); what falls outside the target is clipped.
    switch (target.m_nBitsPerPixel) {
    case 32:
        DrawText<uint32_t>(target, x, y, face, pText, nLength, dwInk, dwPaper, bOpaque);
        break;
    case 16:
        DrawText<uint16_t>(target, x, y, face, pText, nLength, dwInk, dwPaper, bOpaque);
        break;
    default: {
        // Bitmaps of other depths take the text through its mask.
        const auto pMask = face.RenderText(std::u32string(pText, nLength));
        for (int nRow = 0; nRow < pMask->GetHeight(); ++nRow) {
            const LONG ty = LONG(y) + nRow;
            for (int nColumn = 0; nColumn < pMask->GetWidth() && ty >= 0 && ty < target.m_nHeight; ++nColumn) {
                const LONG tx = LONG(x) + nColumn;
                if (tx < 0 || tx >= target.m_nWidth)
                    continue;
                if (pMask->GetPixel(nColumn, nRow) != 0)
                    target.Write(tx, ty, dwInk);
                else if (bOpaque)
                    target.Write(tx, ty, dwPaper);
            }
        }
        break;
    }
    }
    return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    if (CDeviceContext::FromHandle(hdc) == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return host::FailWithError(host::EService::kGdi32, "TextOutA", ERROR_INVALID_PARAMETER, FALSE);
    if (c == 0)
        return TRUE;
    char32_t shortText[kShortText];
    std::u32string longText;
    const char32_t* pText = shortText;
    size_t nLength = host::Cp932ToUtf32(lpString, size_t(c), shortText, kShortText);
    if (nLength > kShortText) {
        longText = host::Cp932ToUtf32(lpString, size_t(c));
        pText = longText.data();
        nLength = longText.size();
    }
    return DrawCharacters("TextOutA", hdc, x, y, pText, nLength);
}

extern "C" BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    if (CDeviceContext::FromHandle(hdc) == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return host::FailWithError(host::EService::kGdi32, "TextOutW", ERROR_INVALID_PARAMETER, FALSE);
    if (c == 0)
        return TRUE;
    char32_t shortText[kShortText];
    std::u32string longText;
    const char32_t* pText = shortText;
    size_t nLength = host::Utf16ToUtf32(lpString, size_t(c), shortText, kShortText);
    if (nLength > kShortText) {
        longText.resize(size_t(c));
        nLength = host::Utf16ToUtf32(lpString, size_t(c), &longText[0], longText.size());
        pText = longText.data();
    }
    return DrawCharacters("TextOutW", hdc, x, y, pText, nLength);
}
