#pragma once
// The picture a frame presented, as the layers of a replay see it pass on
// its way to the machine: the screen's pixels and the part of them that the
// program's first visible window shows.

#include "backend_interface/Backend.h"

#include <cstdint>
#include <vector>

namespace host {

class CPresentedPicture {
public:
    void SetScreen(const SPixelView& screen) { m_screen = screen; }
    void OnWindowPresented(const SNativeWindow& window);
    // The frame ended: the next window presented is the next frame's.
    void OnFrameEnded() { m_bPresented = false; }

    // The hash of the window's pixels, its size and their format.
    uint64_t Hash() const { return Hash(0, 1); }
    // The same of every kSampledRows-th row from the frame's own first: what
    // a frame costs to check, a fraction of its picture, yet every row once
    // in kSampledRows frames and anything as tall as that in every frame.
    static constexpr int32_t kSampledRows = 32;
    uint64_t SampleHash(uint32_t nFrame) const { return Hash(int32_t(nFrame % kSampledRows), kSampledRows); }
    // Its pixels as 0x00RRGGBB, what lies beyond the screen black; false when
    // no window was presented.
    bool Capture(std::vector<uint32_t>& pixels, int32_t& nWidth, int32_t& nHeight) const;

private:
    SRect Area() const;
    uint64_t Hash(int32_t nFirstRow, int32_t nEvery) const;

    SPixelView m_screen;
    bool m_bPresented = false;
    SNativeWindow m_window;
};

}  // namespace host
