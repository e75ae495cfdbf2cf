#pragma once
// The one present of a window's part of the screen that every backend
// shares: only the rows that changed since the window was last shown are
// converted into its pixels, and they are told as bands of rows, for a
// display that can show some rows alone.

#include "Display.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Rows m_nTop to m_nBottom - 1 of a window.
struct SRowBand {
    int32_t m_nTop = 0;
    int32_t m_nBottom = 0;
};

// The pixels a window shows, which a present writes.
struct SPresentTarget {
    uint8_t* m_pPixels = nullptr;
    ptrdiff_t m_nPitch = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    ERowFormat m_format = ERowFormat::kXrgb8888;
};

class CChangedRows {
public:
    // Rows that changed apart from each other go in up to nMaxBands bands;
    // past that, the last band reaches over the rest.
    explicit CChangedRows(int nMaxBands) : m_nMaxBands(nMaxBands < 1 ? 1 : nMaxBands) {}

    // The target no longer holds what was shown last: the next present
    // writes every row.
    void Forget() { m_bForgotten = true; }

    // Brings the target to the screen's area of the target's size whose
    // top-left corner is (nLeft, nTop); what lies beyond the screen shows
    // black. The bands are those of the rows it wrote. A target of a format
    // of the screen's own is compared with the screen itself; any other, with
    // a copy of the screen's rows as last shown.
    const std::vector<SRowBand>& Present(const SPixelView& screen, int32_t nLeft, int32_t nTop,
                                         const SPresentTarget& target);

private:
    // Whether this present is of the same screen, area and target as the last.
    bool IsLikeLast(const SPixelView& screen, int32_t nLeft, int32_t nTop, const SPresentTarget& target) const;
    // Keeps what this present is of, and makes the copy of the rows shown
    // ready; true where every row is to be written.
    bool Remember(const SPixelView& screen, int32_t nLeft, int32_t nTop, const SPresentTarget& target);
    void AddRow(int32_t y);

    int m_nMaxBands;
    bool m_bForgotten = true;
    SPixelView m_lastScreen;
    int32_t m_nLastLeft = 0;
    int32_t m_nLastTop = 0;
    SPresentTarget m_lastTarget;
    // The screen's rows as the target shows them, where the target cannot be
    // compared with the screen.
    std::vector<uint8_t> m_shown;
    std::vector<SRowBand> m_bands;
};

}  // namespace host
