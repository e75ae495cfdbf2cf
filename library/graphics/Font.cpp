#include "quorvelLibrary.h"

namespace quorvelLibrary {

namespace {

// "ＭＳ ゴシック": full-width M and S, a space, katakana; in code page 932.
const char kFaceName[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

HFONT MakeFont(int nHeight)
{
    return CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, kFaceName);
}

}  // namespace

CFont::CFont() : m_hFont(nullptr), m_dwColor(0xFFFFFF), m_nHeight(0) {}

CFont::CFont(const CFont& other)
    : CGameObject(other),
      m_hFont(other.m_hFont != nullptr ? MakeFont(other.m_nHeight) : nullptr),
      m_dwColor(other.m_dwColor),
      m_nHeight(other.m_nHeight)
{
}

CFont& CFont::operator=(const CFont& other)
{
    if (this == &other)
        return *this;
    // The new font is made before the old one goes, so a failure loses nothing twice.
    HFONT hOld = m_hFont;
    m_hFont = other.m_hFont != nullptr ? MakeFont(other.m_nHeight) : nullptr;
    m_dwColor = other.m_dwColor;
    m_nHeight = other.m_nHeight;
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
    m_hFont = MakeFont(nHeight);
    m_dwColor = DWORD(dwColor);
    m_nHeight = nHeight;
}

void CFont::Draw(const char* szText, int x, int y)
{
    HDC hdc = nullptr;
    // Without a context (a lost back buffer, say) there is nothing to draw on.
    if (m_pBB == nullptr || m_pBB->GetDC(&hdc) != DD_OK || hdc == nullptr)
        return;
    SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_dwColor);
    TextOutA(hdc, x, y, szText, lstrlenA(szText));
    // The font is no longer selected when the context goes back, so it can be deleted at once.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    m_pBB->ReleaseDC(hdc);
}

}  // namespace quorvelLibrary
