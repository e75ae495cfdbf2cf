/*
 * Brings a window's pixels up to date row by row, skipping rows equal to what was last written,
 * and returns the written rows as bands. Present has Remember compare screen, corner and target
 * with the previous call; any difference, or a Forget, makes it write every row. Otherwise each
 * row is compared with the target itself or, when the formats differ, with the copy in m_shown,
 * which has to change together with the target. The returned list is a member that the next
 * Present clears.
 */
#include "ChangedRows.h"

#include <algorithm>
#include <cstring>

namespace host {

// Compares addresses, sizes, pitches, formats and the corner, not pixel contents. A target
// overwritten from elsewhere at the same address therefore still counts as like the last one
// unless Forget was called.
bool CChangedRows::IsLikeLast(const SPixelView& screen, int32_t nLeft, int32_t nTop, const SPresentTarget& target) const
{
    return !m_bForgotten && screen.m_pPixels == m_lastScreen.m_pPixels && screen.m_nWidth == m_lastScreen.m_nWidth &&
           screen.m_nHeight == m_lastScreen.m_nHeight && screen.m_nPitch == m_lastScreen.m_nPitch &&
           screen.m_format == m_lastScreen.m_format && nLeft == m_nLastLeft && nTop == m_nLastTop &&
           target.m_pPixels == m_lastTarget.m_pPixels && target.m_nPitch == m_lastTarget.m_nPitch &&
           target.m_nWidth == m_lastTarget.m_nWidth && target.m_nHeight == m_lastTarget.m_nHeight &&
           target.m_format == m_lastTarget.m_format;
}

// Relies on y rising from call to call. With at most two bands, rows 1, 2, 5 and 9 give 1 to 2 and
// 5 to 9, so the last band can include rows that were not written.
void CChangedRows::AddRow(int32_t y)
{
    // Changed rows next to each other go to the display as one band.
    if (!m_bands.empty() && m_bands.back().m_nBottom == y)
        ++m_bands.back().m_nBottom;
    else if (int(m_bands.size()) < m_nMaxBands)
        m_bands.push_back(SRowBand{y, y + 1});
    else
        m_bands.back().m_nBottom = y + 1;
}

bool CChangedRows::Remember(const SPixelView& screen, int32_t nLeft, int32_t nTop, const SPresentTarget& target)
{
    // Has to come before the assignments below, which overwrite the very values it compares.
    const bool bAll = !IsLikeLast(screen, nLeft, nTop, target);
    m_bForgotten = false;
    m_lastScreen = screen;
    m_nLastLeft = nLeft;
    m_nLastTop = nTop;
    m_lastTarget = target;
    const size_t nShownBytes = target.m_format == RowFormatOf(screen.m_format)
                                   ? 0
                                   : size_t(target.m_nWidth) * size_t(target.m_nHeight) *
                                         size_t(BytesPerPixel(screen.m_format));
    // The zeros are not mistaken for shown pixels: when bAll is true, Present skips the comparison
    // and fills the copy of each visible row.
    if (bAll || m_shown.size() != nShownBytes)
        m_shown.assign(nShownBytes, 0);
    return bAll;
}

const std::vector<SRowBand>& CChangedRows::Present(const SPixelView& screen, int32_t nLeft, int32_t nTop,
                                                   const SPresentTarget& target)
{
    m_bands.clear();
    // Returns before Remember, so an empty present leaves the state that the next one is compared
    // with untouched.
    if (screen.m_pPixels == nullptr || target.m_pPixels == nullptr || target.m_nWidth <= 0 || target.m_nHeight <= 0)
        return m_bands;
    const bool bAll = Remember(screen, nLeft, nTop, target);
    const bool bCompareTarget = target.m_format == RowFormatOf(screen.m_format);
    const size_t nSourcePixel = size_t(BytesPerPixel(screen.m_format));
    const size_t nTargetPixel = size_t(BytesPerPixel(target.m_format));
    const size_t nShownRow = size_t(target.m_nWidth) * nSourcePixel;

    // Copies that the row loop keeps in registers: the pixels it writes
    // could be anything's as far as the compiler knows.
    const SPixelView view = screen;
    const SPresentTarget out = target;
    uint8_t* const pShownRows = m_shown.data();
    // The columns of the area that lie on the screen.
    const int32_t nFirst = int32_t(std::clamp<int64_t>(-int64_t(nLeft), 0, out.m_nWidth));
    // For a target 100 wide on a screen 640 wide, nLeft -10 gives columns 10 to 99 and nLeft 600
    // gives 0 to 39. The lower bound nFirst makes the range empty, not negative, when the area
    // lies wholly beside the screen.
    const int32_t nEnd = int32_t(std::clamp<int64_t>(int64_t(view.m_nWidth) - nLeft, nFirst, out.m_nWidth));
    const size_t nBytes = size_t(nEnd - nFirst) * nSourcePixel;
    for (int32_t y = 0; y < out.m_nHeight; ++y) {
        const int64_t nScreenY = int64_t(nTop) + y;
        const bool bOnScreen = nScreenY >= 0 && nScreenY < view.m_nHeight && nFirst < nEnd;
        uint8_t* pOut = out.m_pPixels + ptrdiff_t(y) * out.m_nPitch;
        if (!bOnScreen) {
            // Black since the last present that wrote every row.
            if (bAll) {
                FillBlack(out.m_format, pOut, out.m_nWidth);
                AddRow(y);
            }
            continue;
        }
        const uint8_t* pIn = view.Row(int32_t(nScreenY)) + ptrdiff_t(nLeft + nFirst) * ptrdiff_t(nSourcePixel);
        uint8_t* pOutPart = pOut + size_t(nFirst) * nTargetPixel;
        uint8_t* pShown = bCompareTarget ? pOutPart
                                         : pShownRows + size_t(y) * nShownRow + size_t(nFirst) * nSourcePixel;
        if (!bAll && std::memcmp(pShown, pIn, nBytes) == 0)
            continue;
        if (bCompareTarget) {
            std::memcpy(pOutPart, pIn, nBytes);
        } else {
            std::memcpy(pShown, pIn, nBytes);
            ConvertRow(out.m_format, pOutPart, view.m_format, pIn, nEnd - nFirst);
        }
        // The margins are filled only along with a changed row; a skipped row still has its black
        // from the last full present.
        if (nFirst > 0)
            FillBlack(out.m_format, pOut, nFirst);
        if (nEnd < out.m_nWidth)
            FillBlack(out.m_format, pOut + size_t(nEnd) * nTargetPixel, out.m_nWidth - nEnd);
        AddRow(y);
    }
    return m_bands;
}

}  // namespace host
