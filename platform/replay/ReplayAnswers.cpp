#include "ReplayAnswers.h"

#include <cstring>

namespace host {

namespace {

void Put(CAnswer& out, uint64_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// Reads what the answer holds, and 0 past its end: an answer never recorded
// is the machine's nothing.
class CReader {
public:
    explicit CReader(const CAnswer& answer) : m_answer(answer) {}
    uint64_t Get(int nBytes)
    {
        uint64_t n = 0;
        for (int i = 0; i < nBytes; ++i, ++m_nAt)
            n |= uint64_t(m_nAt < m_answer.size() ? m_answer[m_nAt] : 0) << (8 * i);
        return n;
    }
    size_t Left() const { return m_nAt < m_answer.size() ? m_answer.size() - m_nAt : 0; }

private:
    const CAnswer& m_answer;
    size_t m_nAt = 0;
};

constexpr size_t kEventBytes = 1 + 8 + 4 + 4;
// Kind, window, x, y, button, notches and the text's length, then the text.
constexpr size_t kPointerEventBytes = 1 + 8 + 4 + 4 + 1 + 4 + 2;
constexpr size_t kMouseBytes = 8 + 8 + 8 + kMouseButtons;

}  // namespace

CAnswer AnswerOfRect(const SRect& rect)
{
    CAnswer out;
    Put(out, uint32_t(rect.m_nLeft), 4);
    Put(out, uint32_t(rect.m_nTop), 4);
    Put(out, uint32_t(rect.m_nRight), 4);
    Put(out, uint32_t(rect.m_nBottom), 4);
    return out;
}

SRect RectOfAnswer(const CAnswer& answer)
{
    CReader in(answer);
    SRect rect;
    rect.m_nLeft = int32_t(in.Get(4));
    rect.m_nTop = int32_t(in.Get(4));
    rect.m_nRight = int32_t(in.Get(4));
    rect.m_nBottom = int32_t(in.Get(4));
    return rect;
}

CAnswer AnswerOfNumber(uint32_t n)
{
    CAnswer out;
    Put(out, n, 4);
    return out;
}

uint32_t NumberOfAnswer(const CAnswer& answer)
{
    return uint32_t(CReader(answer).Get(4));
}

CAnswer AnswerOfExtents(bool bTold, const SFrameExtents& extents)
{
    CAnswer out;
    Put(out, bTold ? 1 : 0, 1);
    Put(out, uint32_t(extents.m_nLeft), 4);
    Put(out, uint32_t(extents.m_nTop), 4);
    Put(out, uint32_t(extents.m_nRight), 4);
    Put(out, uint32_t(extents.m_nBottom), 4);
    return out;
}

bool ExtentsOfAnswer(const CAnswer& answer, SFrameExtents& extents)
{
    CReader in(answer);
    const bool bTold = in.Get(1) != 0;
    SFrameExtents told;
    told.m_nLeft = int32_t(in.Get(4));
    told.m_nTop = int32_t(in.Get(4));
    told.m_nRight = int32_t(in.Get(4));
    told.m_nBottom = int32_t(in.Get(4));
    if (bTold)
        extents = told;
    return bTold;
}

CAnswer AnswerOfEvents(const std::vector<SBackendEvent>& events)
{
    CAnswer out;
    for (const SBackendEvent& event : events) {
        Put(out, uint8_t(event.m_kind), 1);
        Put(out, event.m_window, 8);
        Put(out, uint32_t(event.m_nX), 4);
        Put(out, uint32_t(event.m_nY), 4);
    }
    return out;
}

void EventsOfAnswer(const CAnswer& answer, std::vector<SBackendEvent>& events)
{
    CReader in(answer);
    while (in.Left() >= kEventBytes) {
        SBackendEvent event;
        const uint64_t nKind = in.Get(1);
        event.m_window = WindowId(in.Get(8));
        event.m_nX = int32_t(in.Get(4));
        event.m_nY = int32_t(in.Get(4));
        if (nKind > SBackendEvent::kMoved)
            continue;
        event.m_kind = SBackendEvent::EKind(nKind);
        events.push_back(event);
    }
}

CAnswer AnswerOfJoysticks(const std::vector<SJoystickInfo>& joysticks)
{
    CAnswer out;
    for (const SJoystickInfo& info : joysticks) {
        Put(out, info.m_nId, 4);
        const size_t nName = info.m_name.size() < 255 ? info.m_name.size() : 255;
        Put(out, nName, 1);
        out.insert(out.end(), info.m_name.begin(), info.m_name.begin() + ptrdiff_t(nName));
        out.insert(out.end(), info.m_product, info.m_product + sizeof info.m_product);
        Put(out, uint8_t(info.m_nAxes), 1);
        Put(out, uint8_t(info.m_nButtons), 1);
        Put(out, uint8_t(info.m_nHats), 1);
        Put(out, info.m_bStandard ? 1 : 0, 1);
    }
    return out;
}

void JoysticksOfAnswer(const CAnswer& answer, std::vector<SJoystickInfo>& joysticks, bool bStandard)
{
    CReader in(answer);
    while (in.Left() >= 5) {
        SJoystickInfo info;
        info.m_nId = uint32_t(in.Get(4));
        const size_t nName = size_t(in.Get(1));
        for (size_t i = 0; i < nName; ++i)
            info.m_name += char(in.Get(1));
        for (uint8_t& b : info.m_product)
            b = uint8_t(in.Get(1));
        info.m_nAxes = int(in.Get(1)) % (SJoystickReading::kAxes + 1);
        info.m_nButtons = int(in.Get(1)) % (SJoystickReading::kButtons + 1);
        info.m_nHats = int(in.Get(1)) % (SJoystickReading::kHats + 1);
        info.m_bStandard = bStandard && in.Get(1) != 0;
        joysticks.push_back(info);
    }
}

CAnswer AnswerOfReading(bool bRead, const SJoystickReading& reading)
{
    CAnswer out;
    Put(out, bRead ? 1 : 0, 1);
    if (!bRead)
        return out;
    for (int32_t nAxis : reading.m_axes)
        Put(out, uint32_t(nAxis), 4);
    out.insert(out.end(), reading.m_buttons, reading.m_buttons + SJoystickReading::kButtons);
    out.insert(out.end(), reading.m_hats, reading.m_hats + SJoystickReading::kHats);
    return out;
}

bool ReadingOfAnswer(const CAnswer& answer, SJoystickReading& reading)
{
    CReader in(answer);
    if (in.Get(1) == 0)
        return false;
    for (int32_t& nAxis : reading.m_axes)
        nAxis = int32_t(in.Get(4));
    for (uint8_t& b : reading.m_buttons)
        b = uint8_t(in.Get(1));
    for (uint8_t& b : reading.m_hats)
        b = uint8_t(in.Get(1));
    return true;
}

CAnswer AnswerOfPointerEvents(const std::vector<SPointerEvent>& events)
{
    CAnswer out;
    for (const SPointerEvent& event : events) {
        Put(out, uint8_t(event.m_kind), 1);
        Put(out, event.m_window, 8);
        Put(out, uint32_t(event.m_nX), 4);
        Put(out, uint32_t(event.m_nY), 4);
        Put(out, uint8_t(event.m_button), 1);
        Put(out, uint32_t(event.m_nNotches), 4);
        // What one event of typed text holds is a few characters; a longer
        // one is kept to its first 64 KB.
        const size_t nText = event.m_text.size() < 0xFFFF ? event.m_text.size() : 0xFFFF;
        Put(out, nText, 2);
        out.insert(out.end(), event.m_text.begin(), event.m_text.begin() + ptrdiff_t(nText));
    }
    return out;
}

void PointerEventsOfAnswer(const CAnswer& answer, std::vector<SPointerEvent>& events)
{
    CReader in(answer);
    while (in.Left() >= kPointerEventBytes) {
        SPointerEvent event;
        const uint64_t nKind = in.Get(1);
        event.m_window = WindowId(in.Get(8));
        event.m_nX = int32_t(in.Get(4));
        event.m_nY = int32_t(in.Get(4));
        const uint64_t nButton = in.Get(1);
        event.m_nNotches = int32_t(in.Get(4));
        const size_t nText = size_t(in.Get(2));
        if (nText > in.Left())
            return;
        for (size_t i = 0; i < nText; ++i)
            event.m_text += char(in.Get(1));
        if (nKind > SPointerEvent::kText || nButton >= uint64_t(kMouseButtons))
            continue;
        event.m_kind = SPointerEvent::EKind(nKind);
        event.m_button = EMouseButton(nButton);
        events.push_back(std::move(event));
    }
}

CAnswer AnswerOfMouse(const SMouseReading& reading)
{
    CAnswer out;
    Put(out, uint64_t(reading.m_nTravelX), 8);
    Put(out, uint64_t(reading.m_nTravelY), 8);
    Put(out, uint64_t(reading.m_nNotches), 8);
    for (bool bDown : reading.m_buttons)
        Put(out, bDown ? 1 : 0, 1);
    return out;
}

void MouseOfAnswer(const CAnswer& answer, SMouseReading& reading)
{
    CReader in(answer);
    reading = SMouseReading();
    if (in.Left() < kMouseBytes)
        return;
    reading.m_nTravelX = int64_t(in.Get(8));
    reading.m_nTravelY = int64_t(in.Get(8));
    reading.m_nNotches = int64_t(in.Get(8));
    for (bool& bDown : reading.m_buttons)
        bDown = in.Get(1) != 0;
}

}  // namespace host
