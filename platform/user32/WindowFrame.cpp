#include "WindowFrame.h"

#include "User32Host.h"
#include "backend_interface/Backend.h"

namespace host {

namespace {

// The host draws no frame itself (a window manager may), but programs size
// their windows with AdjustWindowRect. Where the window manager tells how
// large its frame is, a captioned window's frame is that; where it tells
// nothing (there is none, or it does not answer), the host keeps fixed metrics
// like a desktop theme does: a 3-pixel fixed border and a 23-pixel caption for
// a captioned window, a 1-pixel border for WS_BORDER alone, nothing for a popup.
const LONG kFixedFrame = 3;
const LONG kCaption = 23;
const LONG kSizingFrame = 4;
const LONG kThinBorder = 1;

struct SFrame {
    LONG nLeft, nTop, nRight, nBottom;
};

SFrame FrameOf(DWORD dwStyle)
{
    // A captioned window's frame is the window manager's, where it says how
    // large it is; elsewhere, and for every other style, the fixed metrics hold.
    SFrameExtents extents;
    if ((dwStyle & WS_CAPTION) == WS_CAPTION && OpenDisplay() && GetBackend().GetFrameExtents(extents))
        return SFrame{extents.m_nLeft, extents.m_nTop, extents.m_nRight, extents.m_nBottom};
    LONG nEdge = 0;
    if ((dwStyle & WS_THICKFRAME) != 0)
        nEdge = kSizingFrame;
    else if ((dwStyle & WS_DLGFRAME) != 0)
        nEdge = kFixedFrame;
    else if ((dwStyle & WS_BORDER) != 0)
        nEdge = kThinBorder;
    const LONG nCaption = (dwStyle & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    return SFrame{nEdge, nEdge + nCaption, nEdge, nEdge};
}

}  // namespace

void AddWindowFrame(RECT& rc, DWORD dwStyle)
{
    const SFrame frame = FrameOf(dwStyle);
    rc.left -= frame.nLeft;
    rc.top -= frame.nTop;
    rc.right += frame.nRight;
    rc.bottom += frame.nBottom;
}

void RemoveWindowFrame(RECT& rc, DWORD dwStyle)
{
    const SFrame frame = FrameOf(dwStyle);
    rc.left += frame.nLeft;
    rc.top += frame.nTop;
    rc.right -= frame.nRight;
    rc.bottom -= frame.nBottom;
}

}  // namespace host
