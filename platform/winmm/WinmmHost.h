#pragma once
// What WINMM offers the rest of the host beyond the Windows interface: the
// timer period requests outstanding, for the host's controls.

namespace host {

// timeBeginPeriod requests not yet ended by timeEndPeriod, all periods together.
unsigned CountTimerPeriodRequests();

}  // namespace host
