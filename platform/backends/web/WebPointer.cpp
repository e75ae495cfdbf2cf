/*
 * Drains the page's queued pointer and text events into the host's event list, and passes mouse
 * readings and pointer visibility across the same script boundary.
 */
#include "WebPointer.h"

#include <cstdint>

extern "C" {
// WebPointer.js.
int quorvel_web_next_pointer(int32_t* pValues, char* pText, int32_t nRoom);
void quorvel_web_read_mouse(double* pValues);
void quorvel_web_show_pointer(int bShown);
}

namespace host {

void PumpWebPointer(WindowId canvasWindow, std::vector<SPointerEvent>& events)
{
    int32_t values[4];
    // The page hands text on in pieces of at most 32 characters, 4 bytes each.
    char text[32 * 4 + 1];
    // A negative kind means the queue is empty and ends the loop.
    for (int nKind = quorvel_web_next_pointer(values, text, sizeof text); nKind >= 0;
         nKind = quorvel_web_next_pointer(values, text, sizeof text)) {
        // Refused events have already been taken from the page, so with no canvas window the queue
        // is emptied, not saved up. The button range is checked for each kind, so moves and text
        // need a valid values[2] too.
        if (canvasWindow == 0 || nKind > SPointerEvent::kText || values[2] < 0 || values[2] >= kMouseButtons)
            continue;
        SPointerEvent event;
        event.m_kind = SPointerEvent::EKind(nKind);
        event.m_window = canvasWindow;
        event.m_nX = values[0];
        event.m_nY = values[1];
        event.m_button = EMouseButton(values[2]);
        event.m_nNotches = values[3];
        if (event.m_kind == SPointerEvent::kText) {
            event.m_text = text;
            if (event.m_text.empty())
                continue;
        }
        events.push_back(event);
    }
}

void ReadWebMouse(SMouseReading& reading)
{
    double values[6];
    quorvel_web_read_mouse(values);
    // The casts drop fractions: 2.9 becomes 2.
    reading.m_nTravelX = int64_t(values[0]);
    reading.m_nTravelY = int64_t(values[1]);
    reading.m_nNotches = int64_t(values[2]);
    // Buttons start at index 3, so kMouseButtons must not exceed 3.
    for (int i = 0; i < kMouseButtons; ++i)
        reading.m_buttons[i] = values[3 + i] != 0;
}

void ShowWebPointer(bool bShown)
{
    quorvel_web_show_pointer(bShown ? 1 : 0);
}

}  // namespace host
