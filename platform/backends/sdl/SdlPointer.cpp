// The SDL backend's mouse and typed text: SDL's mouse and text input events
// turned into pointer events in the program's client pixels, taking out the
// scaling a window is shown with.

#include "SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace host {

// Keyed by window id, so a later call replaces the earlier entry. MapPointer refuses a window that
// has none.
void CSdlBackend::NoteClientArea(const SNativeWindow& window)
{
    m_clientAreas[window.m_id] = SClientArea{window.m_rcClient, window.m_bFullScreen};
}

// On false, nX and nY are left as they were: the window is unknown, its client area was not noted,
// or one of the sizes is empty and would give no scale. On true they count from the client area's
// top left corner.
bool CSdlBackend::MapPointer(WindowId id, int x, int y, int32_t& nX, int32_t& nY)
{
    SDL_Window* pWindow = Find(id);
    auto it = m_clientAreas.find(id);
    if (pWindow == nullptr || it == m_clientAreas.end())
        return false;
    const SRect& rcClient = it->second.m_rcClient;
    int nShownWidth = 0;
    int nShownHeight = 0;
    SDL_GetWindowSize(pWindow, &nShownWidth, &nShownHeight);
    if (nShownWidth <= 0 || nShownHeight <= 0 || rcClient.GetWidth() <= 0 || rcClient.GetHeight() <= 0)
        return false;
    if (it->second.m_bFullScreen) {
        // The whole screen is stretched over the display.
        const int32_t nWidth = m_screen.m_nWidth > 0 ? m_screen.m_nWidth : nShownWidth;
        // Without a screen size the shown size stands in, which leaves the point unscaled.
        const int32_t nHeight = m_screen.m_nHeight > 0 ? m_screen.m_nHeight : nShownHeight;
        PointInPicture(x, y, SRect{0, 0, nShownWidth, nShownHeight}, nWidth, nHeight, nX, nY);
        // The point is in screen pixels here, so the client area's corner comes off: screen x 320
        // with a left edge of 10 gives 310.
        nX -= rcClient.m_nLeft;
        nY -= rcClient.m_nTop;
        return true;
    }
    // This must choose the same rectangle as the present does, or clicks would miss what is drawn
    // under them. Equal sizes need no fitting, whatever m_scaling says.
    const SRect rcPicture = nShownWidth == rcClient.GetWidth() && nShownHeight == rcClient.GetHeight()
                                ? SRect{0, 0, nShownWidth, nShownHeight}
                                : FitPicture(rcClient.GetWidth(), rcClient.GetHeight(), nShownWidth, nShownHeight,
                                             m_scaling);
    PointInPicture(x, y, rcPicture, rcClient.GetWidth(), rcClient.GetHeight(), nX, nY);
    return true;
}

// A return drops the event; a break leads to the shared end, which tracks the position and queues
// it.
void CSdlBackend::ApplyPointerEvent(const SDL_Event& event)
{
    SPointerEvent pointer;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        pointer.m_kind = SPointerEvent::kMoved;
        pointer.m_window = FindId(event.motion.windowID);
        if (pointer.m_window == 0 ||
            !MapPointer(pointer.m_window, event.motion.x, event.motion.y, pointer.m_nX, pointer.m_nY))
            return;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            pointer.m_button = EMouseButton::kLeft;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            pointer.m_button = EMouseButton::kRight;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            pointer.m_button = EMouseButton::kMiddle;
        else
            return;
        pointer.m_kind = event.type == SDL_MOUSEBUTTONDOWN ? SPointerEvent::kButtonDown : SPointerEvent::kButtonUp;
        // Recorded before the window is looked up, so a release that maps to no window still
        // clears the held button.
        m_mouse.m_buttons[int(pointer.m_button)] = event.type == SDL_MOUSEBUTTONDOWN;
        pointer.m_window = FindId(event.button.windowID);
        if (pointer.m_window == 0 ||
            !MapPointer(pointer.m_window, event.button.x, event.button.y, pointer.m_nX, pointer.m_nY))
            return;
        break;
    case SDL_MOUSEWHEEL: {
        int32_t nNotches = event.wheel.y;
        // A flipped wheel reports the opposite sign: y of -1 counts as 1 notch.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            nNotches = -nNotches;
        // A purely sideways turn has y 0 and ends here.
        if (nNotches == 0)
            return;
        m_mouse.m_nNotches += nNotches;
        pointer.m_kind = SPointerEvent::kWheel;
        pointer.m_window = FindId(event.wheel.windowID);
        pointer.m_nNotches = nNotches;
        // The wheel event takes the last mapped position.
        pointer.m_nX = m_nMouseX;
        pointer.m_nY = m_nMouseY;
        if (pointer.m_window == 0)
            return;
        break;
    }
    case SDL_TEXTINPUT:
        pointer.m_kind = SPointerEvent::kText;
        pointer.m_window = FindId(event.text.windowID);
        pointer.m_text = event.text.text;
        if (pointer.m_window == 0 || pointer.m_text.empty())
            return;
        break;
    default:
        return;
    }
    if (pointer.m_kind != SPointerEvent::kText && pointer.m_kind != SPointerEvent::kWheel) {
        // Positions in two windows have different origins: going from x 300 in one to x 5 in
        // another is not a travel of -295. The first event in a new window only sets the starting
        // point.
        if (pointer.m_window == m_mouseWindow) {
            // Widened first, so the difference cannot overflow 32 bits.
            m_mouse.m_nTravelX += int64_t(pointer.m_nX) - m_nMouseX;
            m_mouse.m_nTravelY += int64_t(pointer.m_nY) - m_nMouseY;
        }
        m_mouseWindow = pointer.m_window;
        m_nMouseX = pointer.m_nX;
        m_nMouseY = pointer.m_nY;
    }
    m_pointerEvents.push_back(pointer);
}

// Appends to what the caller already holds, oldest first, and empties the queue so that each event
// is delivered once.
void CSdlBackend::PumpPointerEvents(std::vector<SPointerEvent>& events)
{
    // Text comes from the keyboard layout and the input method once asked for.
    if (m_state == kOpen && !m_bTextInputStarted) {
        m_bTextInputStarted = true;
        SDL_StartTextInput();
    }
    events.insert(events.end(), m_pointerEvents.begin(), m_pointerEvents.end());
    m_pointerEvents.clear();
}

// Travel and notches are running totals that reading does not reset; movement is the difference
// between two readings.
void CSdlBackend::ReadMouse(SMouseReading& reading)
{
    reading = m_mouse;
}

void CSdlBackend::ShowPointer(bool bShown)
{
    if (m_state == kOpen)
        SDL_ShowCursor(bShown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace host
