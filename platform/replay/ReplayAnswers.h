#pragma once
// The machine's answers to the program as the bytes a replay keeps of them,
// and back: the recording writes them, the playing reads them.

#include "backend_interface/Backend.h"

#include <cstdint>
#include <vector>

namespace host {

typedef std::vector<uint8_t> CAnswer;

CAnswer AnswerOfRect(const SRect& rect);
SRect RectOfAnswer(const CAnswer& answer);
CAnswer AnswerOfNumber(uint32_t n);
uint32_t NumberOfAnswer(const CAnswer& answer);
CAnswer AnswerOfExtents(bool bTold, const SFrameExtents& extents);
bool ExtentsOfAnswer(const CAnswer& answer, SFrameExtents& extents);
CAnswer AnswerOfEvents(const std::vector<SBackendEvent>& events);
void EventsOfAnswer(const CAnswer& answer, std::vector<SBackendEvent>& events);
CAnswer AnswerOfJoysticks(const std::vector<SJoystickInfo>& joysticks);
// bStandard: whether each joystick's answer says if it is a standard pad, as
// every replay since version 2 does.
void JoysticksOfAnswer(const CAnswer& answer, std::vector<SJoystickInfo>& joysticks, bool bStandard = true);
CAnswer AnswerOfReading(bool bRead, const SJoystickReading& reading);
bool ReadingOfAnswer(const CAnswer& answer, SJoystickReading& reading);
CAnswer AnswerOfPointerEvents(const std::vector<SPointerEvent>& events);
void PointerEventsOfAnswer(const CAnswer& answer, std::vector<SPointerEvent>& events);
CAnswer AnswerOfMouse(const SMouseReading& reading);
void MouseOfAnswer(const CAnswer& answer, SMouseReading& reading);

}  // namespace host
