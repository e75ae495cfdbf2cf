// Fonts and text: CreateFontA and CreateFontW, the text colour and background
// mode of a device context, TextOutA and TextOutW, the size of a text, and
// DrawTextA and DrawTextW, which lay a text out in lines in a rectangle.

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
#include <vector>

using host::CDeviceContext;
using host::CGdiFont;

namespace {

// Texts up to this long are converted on the stack; longer ones on the heap.
const size_t kShortText = 256;

// The text's box filled with paper where the mode is opaque, then its ink,
// clipped to the rectangle clip of the target, in pixels of the target's own width.
template <typename TPixel>
void DrawText(const host::SPixelPlane& target, const RECT& clip, LONG x, LONG y, host::CFontFace& face,
              const char32_t* pText, size_t nLength, DWORD dwInk, DWORD dwPaper, bool bOpaque)
{
    const int nWidth = face.MeasureText(pText, nLength);
    auto pixel = [&target](LONG tx, LONG ty) -> TPixel* { return reinterpret_cast<TPixel*>(target.Row(ty)) + tx; };
    if (bOpaque) {
        for (LONG ty = std::max(y, clip.top); ty < std::min(y + face.GetCellHeight(), clip.bottom); ++ty) {
            for (LONG tx = std::max(x, clip.left); tx < std::min(x + LONG(nWidth), clip.right); ++tx)
                *pixel(tx, ty) = TPixel(dwPaper);
        }
    }
    face.LayOut(pText, nLength, nWidth, [&](int gx, int gy) {
        const LONG tx = x + gx;
        const LONG ty = y + gy;
        if (tx >= clip.left && ty >= clip.top && tx < clip.right && ty < clip.bottom)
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

// Draws characters of a text the way TextOutA, TextOutW and DrawText share,
// within pClip where one is given.
BOOL DrawCharacters(const char* szCall, HDC hdc, int x, int y, const char32_t* pText, size_t nLength,
                    const RECT* pClip = nullptr)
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
    RECT clip = {0, 0, target.m_nWidth, target.m_nHeight};
    if (pClip != nullptr) {
        clip.left = std::max(clip.left, pClip->left);
        clip.top = std::max(clip.top, pClip->top);
        clip.right = std::min(clip.right, pClip->right);
        clip.bottom = std::min(clip.bottom, pClip->bottom);
    }
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return TRUE;
    switch (target.m_nBitsPerPixel) {
    case 32:
        DrawText<uint32_t>(target, clip, x, y, face, pText, nLength, dwInk, dwPaper, bOpaque);
        break;
    case 16:
        DrawText<uint16_t>(target, clip, x, y, face, pText, nLength, dwInk, dwPaper, bOpaque);
        break;
    default: {
        // Bitmaps of other depths take the text through its mask.
        const auto pMask = face.RenderText(std::u32string(pText, nLength));
        for (int nRow = 0; nRow < pMask->GetHeight(); ++nRow) {
            const LONG ty = LONG(y) + nRow;
            for (int nColumn = 0; nColumn < pMask->GetWidth() && ty >= clip.top && ty < clip.bottom; ++nColumn) {
                const LONG tx = LONG(x) + nColumn;
                if (tx < clip.left || tx >= clip.right)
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

namespace {

// A text of c units (c == -1: up to its terminator) in UTF-32; the A calls
// read the host's code page 932.
std::u32string TextOfUnits(const char* pText, int c)
{
    const size_t nBytes = c < 0 ? std::strlen(pText) : size_t(c);
    return host::Cp932ToUtf32(pText, nBytes);
}

std::u32string TextOfUnits(const WCHAR* pText, int c)
{
    size_t nUnits = 0;
    if (c < 0) {
        while (pText[nUnits] != 0)
            ++nUnits;
    } else {
        nUnits = size_t(c);
    }
    std::u32string text(nUnits, U'\0');
    text.resize(host::Utf16ToUtf32(pText, nUnits, &text[0], text.size()));
    return text;
}

// The face of the context's font, or null (traced) when it has none to draw with.
host::CFontFace* FaceOf(const char* szCall, HDC hdc)
{
    CDeviceContext* pContext = CDeviceContext::FromHandle(hdc);
    auto* pFont = pContext != nullptr ? static_cast<CGdiFont*>(pContext->GetFont()) : nullptr;
    if (pFont == nullptr || !pFont->GetFace().HasFont())
        return host::TraceFailure(host::EService::kGdi32, szCall, nullptr, "the context has no font to measure with");
    return &pFont->GetFace();
}

template <typename TChar>
BOOL MeasureText(const char* szCall, HDC hdc, const TChar* lpString, int c, LPSIZE psizl)
{
    if (CDeviceContext::FromHandle(hdc) == nullptr || c < 0 || (lpString == nullptr && c > 0) || psizl == nullptr)
        return host::FailWithError(host::EService::kGdi32, szCall, ERROR_INVALID_PARAMETER, FALSE);
    host::CFontFace* pFace = FaceOf(szCall, hdc);
    if (pFace == nullptr)
        return FALSE;
    const std::u32string text = c > 0 ? TextOfUnits(lpString, c) : std::u32string();
    // An empty text has no size at all, as on Windows.
    psizl->cx = pFace->MeasureText(text);
    psizl->cy = text.empty() ? 0 : pFace->GetCellHeight();
    return TRUE;
}

// DrawText's work on a text in UTF-32: its lines, each a range of the text.
class CTextLayout {
public:
    CTextLayout(host::CFontFace& face, std::u32string text, UINT format, LONG nWidth)
        : m_face(face), m_text(std::move(text)), m_format(format)
    {
        // With DT_TABSTOP the second byte is the tab's width in characters, not flags.
        const bool bTabStop = (format & DT_TABSTOP) != 0;
        if (bTabStop)
            m_format &= ~UINT(DT_NOCLIP | DT_EXTERNALLEADING | DT_CALCRECT | DT_NOPREFIX);
        const UINT nTabCharacters = bTabStop ? (format >> 8) & 0xFF : 8;
        m_nTab = int(nTabCharacters == 0 ? 8 : nTabCharacters) * std::max(face.GetAverageCharWidth(), 1);
        if ((m_format & DT_NOPREFIX) == 0)
            RemovePrefixes();
        Break(nWidth);
    }

    struct SLine {
        size_t nBegin;
        size_t nEnd;
        int nWidth;
    };
    const std::vector<SLine>& GetLines() const { return m_lines; }
    const std::u32string& GetText() const { return m_text; }
    UINT GetFormat() const { return m_format; }
    int GetTab() const { return m_nTab; }
    bool ExpandsTabs() const { return (m_format & DT_EXPANDTABS) != 0; }

    // The width of the characters [nBegin, nEnd), tabs taken to their stops.
    int Measure(size_t nBegin, size_t nEnd) { return Advance(0, nBegin, nEnd); }

    // Where the pen is after the characters [nBegin, nEnd), from nPen on; a
    // tab takes it to the next stop.
    int Advance(int nPen, size_t nBegin, size_t nEnd)
    {
        size_t nStart = nBegin;
        for (size_t i = nBegin; i < nEnd; ++i) {
            if (m_text[i] == U'\t' && ExpandsTabs()) {
                nPen += m_face.MeasureText(m_text.data() + nStart, i - nStart);
                nPen = (nPen / m_nTab + 1) * m_nTab;
                nStart = i + 1;
            }
        }
        return nPen + m_face.MeasureText(m_text.data() + nStart, nEnd - nStart);
    }

private:
    // "&x" shows x (Windows underlines it, which is left out here) and "&&" an ampersand.
    void RemovePrefixes()
    {
        std::u32string shown;
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == U'&' && i + 1 < m_text.size())
                ++i;
            else if (m_text[i] == U'&')
                continue;
            shown += m_text[i];
        }
        m_text = std::move(shown);
    }

    static bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

    void Break(LONG nWidth)
    {
        const bool bSingle = (m_format & DT_SINGLELINE) != 0;
        size_t nParagraph = 0;
        while (true) {
            size_t nEnd = nParagraph;
            while (nEnd < m_text.size() && (bSingle || (m_text[nEnd] != U'\r' && m_text[nEnd] != U'\n')))
                ++nEnd;
            if ((m_format & DT_WORDBREAK) != 0 && !bSingle)
                BreakWords(nParagraph, nEnd, nWidth);
            else
                m_lines.push_back({nParagraph, nEnd, Measure(nParagraph, nEnd)});
            if (nEnd >= m_text.size())
                break;
            // A carriage return and line feed together end one line.
            nParagraph = nEnd + 1;
            if (m_text[nEnd] == U'\r' && nParagraph < m_text.size() && m_text[nParagraph] == U'\n')
                ++nParagraph;
            if (nParagraph >= m_text.size())
                break;
        }
    }

    // Lines broken between words so that each fits nWidth; a word wider than
    // that has a line of its own. Each character is measured once or twice,
    // however long the text.
    void BreakWords(size_t nBegin, size_t nEnd, LONG nWidth)
    {
        size_t nStart = nBegin;
        do {
            int nPen = 0;
            size_t nLineEnd = nStart;
            size_t i = nStart;
            while (i < nEnd) {
                // The next word, with the spaces before it.
                size_t nWordEnd = i;
                while (nWordEnd < nEnd && IsSpace(m_text[nWordEnd]))
                    ++nWordEnd;
                while (nWordEnd < nEnd && !IsSpace(m_text[nWordEnd]))
                    ++nWordEnd;
                const int nAfter = Advance(nPen, i, nWordEnd);
                if (nAfter > nWidth && nLineEnd > nStart)
                    break;
                nPen = nAfter;
                nLineEnd = nWordEnd;
                i = nWordEnd;
                if (nAfter > nWidth)
                    break;
            }
            // The spaces after the last word stay on its line as far as they fit, as on Windows.
            while (nLineEnd < nEnd && IsSpace(m_text[nLineEnd])) {
                const int nAfter = Advance(nPen, nLineEnd, nLineEnd + 1);
                if (nAfter > nWidth)
                    break;
                nPen = nAfter;
                ++nLineEnd;
            }
            m_lines.push_back({nStart, nLineEnd, nPen});
            nStart = nLineEnd;
            while (nStart < nEnd && IsSpace(m_text[nStart]))
                ++nStart;
        } while (nStart < nEnd);
    }

    host::CFontFace& m_face;
    std::u32string m_text;
    UINT m_format;
    int m_nTab = 0;
    std::vector<SLine> m_lines;
};

int DrawLaidOutText(const char* szCall, HDC hdc, std::u32string text, LPRECT lprc, UINT format)
{
    host::CFontFace* pFace = FaceOf(szCall, hdc);
    if (pFace == nullptr)
        return 0;
    CTextLayout layout(*pFace, std::move(text), format, lprc->right - lprc->left);
    format = layout.GetFormat();
    const int nLineHeight = pFace->GetCellHeight();
    const auto nLines = int(layout.GetLines().size());
    int nMaxWidth = 0;
    for (const CTextLayout::SLine& line : layout.GetLines())
        nMaxWidth = std::max(nMaxWidth, line.nWidth);
    // A vertical place is taken only by a single line.
    LONG y = lprc->top;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0)
        y = lprc->top + (lprc->bottom - lprc->top - nLineHeight) / 2;
    else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0)
        y = lprc->bottom - nLineHeight;
    const int nHeight = int(y - lprc->top) + nLines * nLineHeight;
    if ((format & DT_CALCRECT) != 0) {
        lprc->right = lprc->left + nMaxWidth;
        lprc->bottom = lprc->top + nLines * nLineHeight;
        return nHeight;
    }
    const RECT* pClip = (format & DT_NOCLIP) != 0 ? nullptr : lprc;
    const std::u32string& shown = layout.GetText();
    for (const CTextLayout::SLine& line : layout.GetLines()) {
        LONG x = lprc->left;
        if ((format & DT_CENTER) != 0)
            x = (lprc->left + lprc->right - line.nWidth) / 2;
        else if ((format & DT_RIGHT) != 0)
            x = lprc->right - line.nWidth;
        // Each run between tabs is drawn at its place; a tab itself draws nothing.
        size_t nStart = line.nBegin;
        int nPen = 0;
        for (size_t i = line.nBegin; i <= line.nEnd; ++i) {
            if (i < line.nEnd && !(shown[i] == U'\t' && layout.ExpandsTabs()))
                continue;
            if (i > nStart &&
                !DrawCharacters(szCall, hdc, int(x + nPen), int(y), shown.data() + nStart, i - nStart, pClip))
                return 0;
            if (i < line.nEnd)
                nPen = layout.Advance(nPen, nStart, i + 1);
            nStart = i + 1;
        }
        y += nLineHeight;
    }
    return nHeight;
}

template <typename TChar>
int DrawTextOf(const char* szCall, HDC hdc, const TChar* lpchText, int cchText, LPRECT lprc, UINT format)
{
    if (CDeviceContext::FromHandle(hdc) == nullptr || lprc == nullptr || cchText < -1 ||
        (lpchText == nullptr && cchText != 0))
        return host::FailWithError(host::EService::kGdi32, szCall, ERROR_INVALID_PARAMETER, 0);
    std::u32string text = cchText != 0 ? TextOfUnits(lpchText, cchText) : std::u32string();
    return DrawLaidOutText(szCall, hdc, std::move(text), lprc, format);
}

}  // namespace

extern "C" BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    return MeasureText("GetTextExtentPoint32A", hdc, lpString, c, psizl);
}

extern "C" BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    return MeasureText("GetTextExtentPoint32W", hdc, lpString, c, psizl);
}

extern "C" int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    return DrawTextOf("DrawTextA", hdc, lpchText, cchText, lprc, format);
}

extern "C" int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    return DrawTextOf("DrawTextW", hdc, lpchText, cchText, lprc, format);
}
