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
    uint64_t Hash() const;
    // Its pixels as 0x00RRGGBB, what lies beyond the screen black; false when
    // no window was presented.
    bool Capture(std::vector<uint32_t>& pixels, int32_t& nWidth, int32_t& nHeight) const;

private:
    SRect Area() const;

    SPixelView m_screen;
    bool m_bPresented = false;
    SNativeWindow m_window;
};

}  // namespace host
