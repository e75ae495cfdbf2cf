#pragma once
// The multimedia timer services of WINMM: the millisecond clock and the request
// for a fine timer resolution.

#include "WinTypes.h"

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

extern "C" {
HOST_API DWORD WINAPI timeGetTime(void);
HOST_API MMRESULT WINAPI timeBeginPeriod(UINT uPeriod);
HOST_API MMRESULT WINAPI timeEndPeriod(UINT uPeriod);
}
