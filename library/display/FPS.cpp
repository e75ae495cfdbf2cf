#include "quorvelLibrary.h"

namespace quorvelLibrary {

namespace {

// The end of the previous paced frame, shared by every CFPS of the process so
// that they all pace against one schedule.
DWORD dwLastTime = 0;

// One frame in 16.16 fixed-point milliseconds: 1000 ms << 16, shared out.
const DWORD kOneSecondFixed = 65536000;

}  // namespace

CFPS::CFPS() : m_nFPS(60), m_nNowFPS(0), m_nCount(0), m_dwCountStart(timeGetTime()), m_dwTimeAcc(0), m_dwFrameTime(0)
{
    timeBeginPeriod(1);
}

CFPS::CFPS(const CFPS& other)
    : m_nFPS(other.m_nFPS),
      m_nNowFPS(other.m_nNowFPS),
      m_nCount(other.m_nCount),
      m_dwCountStart(other.m_dwCountStart),
      m_dwTimeAcc(other.m_dwTimeAcc),
      m_dwFrameTime(other.m_dwFrameTime)
{
    timeBeginPeriod(1);
}

CFPS::~CFPS()
{
    timeEndPeriod(1);
}

CFPS& CFPS::operator=(const CFPS& other)
{
    m_nFPS = other.m_nFPS;
    m_nNowFPS = other.m_nNowFPS;
    m_nCount = other.m_nCount;
    m_dwCountStart = other.m_dwCountStart;
    m_dwTimeAcc = other.m_dwTimeAcc;
    m_dwFrameTime = other.m_dwFrameTime;
    return *this;
}

void CFPS::SetFPS(int nFPS)
{
    // A negative rate counts as 0: no pacing, and no division by it.
    if (nFPS < 0)
        nFPS = 0;
    m_nFPS = nFPS;
    if (nFPS != 0)
        m_dwFrameTime = DWORD(int(kOneSecondFixed) / nFPS);
}

int CFPS::GetNowFPS()
{
    return m_nNowFPS;
}

void CFPS::Wait()
{
    if (m_nFPS == 0)
        return;

    const DWORD dwNow = timeGetTime();
    m_dwTimeAcc = (m_dwTimeAcc & 0xFFFF) + m_dwFrameTime;
    const DWORD dwLength = m_dwTimeAcc >> 16;
    const DWORD dwElapsed = dwNow - dwLastTime;

    if (dwElapsed < dwLength) {
        // Sleep is coarse, so it stops 3 ms short and the rest is spun.
        const DWORD dwRemaining = dwLength - dwElapsed;
        if (dwRemaining >= 4)
            Sleep(dwRemaining - 3);
        while (timeGetTime() - dwLastTime < dwLength) {
        }
        // Moving by exactly one frame keeps the spin's overshoot out of the schedule.
        dwLastTime += dwLength;
    } else {
        // A late frame restarts the schedule; later frames are not shortened.
        dwLastTime = dwNow;
    }

    if (timeGetTime() - m_dwCountStart > 1000) {
        m_nNowFPS = m_nCount;
        m_dwCountStart = dwNow;
        m_nCount = 0;
    }
    ++m_nCount;
}

}  // namespace quorvelLibrary
