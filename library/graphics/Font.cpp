#include "quorvelLibrary.h"

#include <vector>

namespace quorvelLibrary {

namespace {

// "ＭＳ ゴシック": full-width M and S, a space, katakana; in code page 932.
const char kFaceName[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const UINT kJapanese = 932;

// A text as wide characters, on the stack while it is short: fonts and texts
// go to GDI in wide characters, which every Windows reads alike, whatever its
// own code page.
class CWideText {
public:
    CWideText(UINT nCodePage, const char* szText)
    {
        int nUnits = MultiByteToWideChar(nCodePage, 0, szText, -1, m_shortText, kShortText);
        if (nUnits == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            m_longText.resize(size_t(MultiByteToWideChar(nCodePage, 0, szText, -1, nullptr, 0)));
            nUnits = MultiByteToWideChar(nCodePage, 0, szText, -1, m_longText.data(), int(m_longText.size()));
            m_pText = m_longText.data();
        }
        // The count takes in the terminator.
        m_nLength = nUnits > 0 ? nUnits - 1 : 0;
    }
    const WCHAR* GetText() const { return m_pText; }
    int GetLength() const { return m_nLength; }

private:
    static const int kShortText = 256;
    WCHAR m_shortText[kShortText];
    std::vector<WCHAR> m_longText;
    const WCHAR* m_pText = m_shortText;
    int m_nLength = 0;
};

// The gothic face when no face is named; a named face in no character set of
// its own, so that the face itself decides which characters it covers.
HFONT MakeFont(int nHeight, const WCHAR* szFace)
{
    if (szFace[0] != 0) {
        return CreateFontW(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, szFace);
    }
    const CWideText face(kJapanese, kFaceName);
    return CreateFontW(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, face.GetText());
}

void CopyFace(WCHAR (&szTarget)[LF_FACESIZE], const WCHAR* szSource)
{
    int i = 0;
    for (; i < LF_FACESIZE - 1 && szSource[i] != 0; ++i)
        szTarget[i] = szSource[i];
    szTarget[i] = 0;
}

}  // namespace

CFont::CFont() : m_hFont(nullptr), m_dwColor(0xFFFFFF), m_nHeight(0), m_szFace{0} {}

CFont::CFont(const CFont& other)
    : CGameObject(other),
      m_hFont(other.m_hFont != nullptr ? MakeFont(other.m_nHeight, other.m_szFace) : nullptr),
      m_dwColor(other.m_dwColor),
      m_nHeight(other.m_nHeight),
      m_szFace{0}
{
    CopyFace(m_szFace, other.m_szFace);
}

CFont& CFont::operator=(const CFont& other)
{
    if (this == &other)
        return *this;
    // The new font is made before the old one goes, so a failure loses nothing twice.
    HFONT hOld = m_hFont;
    m_hFont = other.m_hFont != nullptr ? MakeFont(other.m_nHeight, other.m_szFace) : nullptr;
    m_dwColor = other.m_dwColor;
    m_nHeight = other.m_nHeight;
    CopyFace(m_szFace, other.m_szFace);
    if (hOld != nullptr)
        DeleteObject(hOld);
    return *this;
}

CFont::~CFont()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

void CFont::Create(int nHeight, unsigned long dwColor)
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    m_szFace[0] = 0;
    m_hFont = MakeFont(nHeight, m_szFace);
    m_dwColor = DWORD(dwColor);
    m_nHeight = nHeight;
}

bool CFont::Create(const char* szFace, int nHeight, COLORREF color)
{
    if (szFace == nullptr || szFace[0] == 0)
        return false;
    const CWideText face(CP_UTF8, szFace);
    WCHAR szName[LF_FACESIZE];
    CopyFace(szName, face.GetText());
    if (szName[0] == 0)
        return false;
    HFONT hFont = MakeFont(nHeight, szName);
    if (hFont == nullptr)
        return false;
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    m_hFont = hFont;
    m_dwColor = DWORD(color);
    m_nHeight = nHeight;
    CopyFace(m_szFace, szName);
    return true;
}

void CFont::Draw(const char* szText, int x, int y)
{
    DrawIn(kJapanese, szText, x, y);
}

void CFont::DrawUtf8(const char* szText, int x, int y)
{
    DrawIn(CP_UTF8, szText, x, y);
}

void CFont::DrawIn(UINT nCodePage, const char* szText, int x, int y)
{
    DrawIn(nCodePage, szText, x, y, m_dwColor);
}

bool CFont::DrawIn(UINT nCodePage, const char* szText, int x, int y, COLORREF color)
{
    HDC hdc = nullptr;
    // Without a context (a lost back buffer, say) there is nothing to draw on.
    if (m_pBB == nullptr || m_pBB->GetDC(&hdc) != DD_OK || hdc == nullptr)
        return false;
    SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    const CWideText text(nCodePage, szText);
    const bool bDrawn = TextOutW(hdc, x, y, text.GetText(), text.GetLength()) != FALSE;
    // The font is no longer selected when the context goes back, so it can be deleted at once.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    m_pBB->ReleaseDC(hdc);
    return bDrawn;
}

void CFont::Draw(const char* szText, int x, int y, COLORREF color)
{
    DrawIn(kJapanese, szText, x, y, color);
}

void CFont::DrawUtf8(const char* szText, int x, int y, COLORREF color)
{
    DrawIn(CP_UTF8, szText, x, y, color);
}

bool CFont::Measure(const char* szText, int* pnWidth, int* pnHeight)
{
    return MeasureIn(kJapanese, szText, pnWidth, pnHeight);
}

bool CFont::MeasureUtf8(const char* szText, int* pnWidth, int* pnHeight)
{
    return MeasureIn(CP_UTF8, szText, pnWidth, pnHeight);
}

bool CFont::MeasureIn(UINT nCodePage, const char* szText, int* pnWidth, int* pnHeight)
{
    SIZE size = {0, 0};
    bool bMeasured = false;
    // A memory context measures as the screen's does, and there is one before any display is open.
    HDC hdc = m_hFont != nullptr && szText != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (hdc != nullptr) {
        HGDIOBJ hOld = SelectObject(hdc, m_hFont);
        const CWideText text(nCodePage, szText);
        bMeasured = GetTextExtentPoint32W(hdc, text.GetText(), text.GetLength(), &size) != FALSE;
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    }
    if (!bMeasured)
        size = {0, 0};
    if (pnWidth != nullptr)
        *pnWidth = int(size.cx);
    if (pnHeight != nullptr)
        *pnHeight = int(size.cy);
    return bMeasured;
}

bool CFont::DrawInRect(const char* szText, RECT* pRect, UINT uFormat, COLORREF color)
{
    return DrawInRectIn(kJapanese, szText, pRect, uFormat, color);
}

bool CFont::DrawInRectUtf8(const char* szText, RECT* pRect, UINT uFormat, COLORREF color)
{
    return DrawInRectIn(CP_UTF8, szText, pRect, uFormat, color);
}

bool CFont::DrawInRectIn(UINT nCodePage, const char* szText, RECT* pRect, UINT uFormat, COLORREF color)
{
    if (m_hFont == nullptr || szText == nullptr || pRect == nullptr)
        return false;
    // Tabs always go to their stops; an ampersand is a prefix only where the
    // tab's width does not take the byte that would turn prefixes off.
    uFormat |= DT_EXPANDTABS;
    if ((uFormat & DT_TABSTOP) == 0)
        uFormat |= DT_NOPREFIX;
    const bool bMeasureOnly = (uFormat & DT_CALCRECT) != 0 && (uFormat & DT_TABSTOP) == 0;
    HDC hdc = nullptr;
    bool bOwnContext = false;
    if (bMeasureOnly) {
        hdc = CreateCompatibleDC(nullptr);
        bOwnContext = true;
    } else if (m_pBB == nullptr || m_pBB->GetDC(&hdc) != DD_OK) {
        hdc = nullptr;
    }
    if (hdc == nullptr)
        return false;
    HGDIOBJ hOld = SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    const CWideText text(nCodePage, szText);
    bool bDrawn = true;
    if (text.GetLength() > 0) {
        bDrawn = DrawTextW(hdc, text.GetText(), text.GetLength(), pRect, uFormat) != 0;
    } else if (bMeasureOnly) {
        // An empty text has no lines to bound.
        pRect->right = pRect->left;
        pRect->bottom = pRect->top;
    }
    if (bOwnContext) {
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    } else {
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        m_pBB->ReleaseDC(hdc);
    }
    return bDrawn;
}

}  // namespace quorvelLibrary
