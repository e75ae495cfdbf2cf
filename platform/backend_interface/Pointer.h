#pragma once
// The machine's mouse and the text the user types, as a backend offers them
// to the host: events for the window messages, and a running state of the
// mouse for DirectInput's system mouse, which reads it at its own pace.

#include "Display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class EMouseButton : uint8_t { kLeft, kRight, kMiddle };
constexpr int kMouseButtons = 3;

// Something the user did with the mouse or the keyboard's text over a window.
struct SPointerEvent {
    enum EKind { kMoved, kButtonDown, kButtonUp, kWheel, kText };
    EKind m_kind = kMoved;
    WindowId m_window = 0;
    // Where the pointer is, in the window's client pixels as the program made
    // them: the backend has taken out any scaling it shows the window with.
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    EMouseButton m_button = EMouseButton::kLeft;
    // kWheel: notches turned, away from the user above 0.
    int32_t m_nNotches = 0;
    // kText: the characters typed, in UTF-8.
    std::string m_text;
};

// The mouse since the backend started: where it went over the windows in
// their client pixels, summed; the wheel's notches, summed; and the buttons
// down now, indexed by EMouseButton.
struct SMouseReading {
    int64_t m_nTravelX = 0;
    int64_t m_nTravelY = 0;
    int64_t m_nNotches = 0;
    bool m_buttons[kMouseButtons] = {};
};

class IPointer {
public:
    virtual ~IPointer() = default;

    // Adds what the mouse and the typed text did since the last call.
    virtual void PumpPointerEvents(std::vector<SPointerEvent>& events) { (void)events; }
    virtual void ReadMouse(SMouseReading& reading) { reading = SMouseReading(); }
    // The pointer over the program's windows shown or hidden.
    virtual void ShowPointer(bool bShown) { (void)bShown; }
};

// The client pixel under a point of the area a window's picture is shown in,
// the picture being nWidth x nHeight and placed at rcPicture in that area (as
// FitPicture places it); a point beyond the picture gives its nearest edge.
void PointInPicture(int32_t x, int32_t y, const SRect& rcPicture, int32_t nWidth, int32_t nHeight, int32_t& nPictureX,
                    int32_t& nPictureY);

}  // namespace host
