#pragma once
// The machine's display and its windows, as a backend offers them to the
// host: a desktop of some size and pixel format, top-level windows that show
// a part of the screen's pixels, and what the user does to them.

#include "PixelConversion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SRect {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;

    int32_t GetWidth() const { return m_nRight - m_nLeft; }
    int32_t GetHeight() const { return m_nBottom - m_nTop; }
};

// Pixels that the host keeps: rows m_nPitch bytes apart from the top-left one.
struct SPixelView {
    const uint8_t* m_pPixels = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    ptrdiff_t m_nPitch = 0;
    EPixelFormat m_format = EPixelFormat::kXrgb8888;

    const uint8_t* Row(int32_t y) const { return m_pPixels + ptrdiff_t(y) * m_nPitch; }
    uint32_t PixelAt(int32_t x, int32_t y) const;
};

inline uint32_t SPixelView::PixelAt(int32_t x, int32_t y) const
{
    const uint8_t* p = Row(y) + ptrdiff_t(x) * BytesPerPixel(m_format);
    if (m_format == EPixelFormat::kXrgb8888)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// The host's name for one of its windows; the backend keeps it with its own.
typedef uintptr_t WindowId;

// A top-level window as the backend is told of it.
struct SNativeWindow {
    WindowId m_id = 0;
    // UTF-8.
    std::string m_title;
    // The client area in screen coordinates: what the window shows of the screen.
    SRect m_rcClient;
    // With a caption and a frame, which the window manager draws, or bare.
    bool m_bFramed = true;
    // Shows the whole screen, stretched over the display, in a full-screen mode.
    bool m_bFullScreen = false;
};

// A window's icon: 0xAARRGGBB pixels, row by row from the top; an alpha of
// 0 is see-through. Empty, it stands for no icon of the window's own.
struct SIcon {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::vector<uint32_t> m_pixels;
};

// How far the window manager's frame reaches beyond a framed window's client
// area on each side, in pixels.
struct SFrameExtents {
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nRight = 0;
    int32_t m_nBottom = 0;
};

// Something that happened to a window outside the program: the user, the
// window manager or a test did it. The host turns it into window messages.
struct SBackendEvent {
    enum EKind { kFocusGained, kFocusLost, kCloseRequested, kMoved };
    EKind m_kind;
    WindowId m_window;
    // kMoved: the client area's new top-left corner in screen coordinates.
    int32_t m_nX;
    int32_t m_nY;
};

class IDisplay {
public:
    virtual ~IDisplay() = default;

    // Makes the display usable; false (after saying why on stderr, once) when
    // there is none. Everything below needs it.
    virtual bool OpenDisplay() = 0;
    virtual SRect GetDesktopRect() = 0;
    // The desktop without the task bar and docks.
    virtual SRect GetWorkArea() { return GetDesktopRect(); }
    virtual EPixelFormat GetDesktopFormat() { return EPixelFormat::kXrgb8888; }
    // The format of a 16-bit display mode.
    virtual EPixelFormat GetSixteenBitFormat() { return EPixelFormat::kRgb565; }
    // Counts the changes of the desktop's size or format, so that the host
    // takes them up.
    virtual unsigned GetDesktopChanges() { return 0; }
    // Counts the times another program took the display, which loses what
    // video memory held.
    virtual unsigned GetDisplayLosses() { return 0; }

    // The screen's pixels, which the windows show their parts of; the view
    // stays valid until the next call, and an empty one means there is none.
    virtual void SetScreen(const SPixelView& screen) { (void)screen; }

    // The frame that the window manager draws around a framed window; false
    // where it tells nothing (there is none, or it does not answer), and the
    // host keeps metrics of its own.
    virtual bool GetFrameExtents(SFrameExtents& extents)
    {
        (void)extents;
        return false;
    }

    virtual void CreateNativeWindow(const SNativeWindow& window) { (void)window; }
    // The icon the window manager shows for the window.
    virtual void SetNativeWindowIcon(const SNativeWindow& window, const SIcon& icon)
    {
        (void)window;
        (void)icon;
    }
    virtual void DestroyNativeWindow(const SNativeWindow& window) { (void)window; }
    // Shows the window; true when it has the keyboard focus afterwards.
    virtual bool ShowNativeWindow(const SNativeWindow& window)
    {
        (void)window;
        return true;
    }
    virtual void HideNativeWindow(const SNativeWindow& window) { (void)window; }
    // The client area moved or changed its size.
    virtual void MoveNativeWindow(const SNativeWindow& window) { (void)window; }
    // Enters a full-screen mode of that size, or (m_bFullScreen false) goes
    // back to the window.
    virtual void SetNativeFullScreen(const SNativeWindow& window, int32_t nWidth, int32_t nHeight)
    {
        (void)window;
        (void)nWidth;
        (void)nHeight;
    }
    // Shows the window's part of the screen now, or all of it in full-screen mode.
    virtual void PresentNativeWindow(const SNativeWindow& window) { (void)window; }
    // The screen was presented: one frame of the program has ended.
    virtual void OnScreenPresented() {}

    // Gives the processor up until something happens to a window or the time
    // has passed; the events wait for PumpEvents. Where nothing comes from
    // outside the program, it returns at once.
    virtual void WaitForEvents(uint32_t nMilliseconds) { (void)nMilliseconds; }
    // Adds what happened since the last call.
    virtual void PumpEvents(std::vector<SBackendEvent>& events) { (void)events; }
};

}  // namespace host
