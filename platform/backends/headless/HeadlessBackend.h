#pragma once
// The scripted machine: a virtual clock that only moves when the program sleeps
// or a test moves it, and debugger output kept for tests to read.

#include "../Backend.h"

#include <cstdint>
#include <deque>
#include <string>

namespace host {

class CHeadlessBackend : public CBackend {
public:
    const char* GetName() const override { return "headless"; }

    DWORD ReadClock() override;
    void Sleep(DWORD dwMilliseconds) override;
    void WriteDebugOutput(const char* pText) override;

    void SetClock(DWORD dwMilliseconds);
    DWORD PeekClock() const;
    void AdvanceClock(DWORD dwMilliseconds);
    void ScriptClockReadings(const DWORD* pReadings, size_t nCount);
    uint64_t GetClockReadCount() const { return m_nReads; }
    uint64_t GetSleptMilliseconds() const { return m_nSlept; }

    std::string TakeDebugOutput();

    static CHeadlessBackend* GetActive();

private:
    // A loop that spins on the clock must end even though nothing else moves
    // the virtual time: after this many readings at one value the clock steps
    // on to the next millisecond. Being a count of calls, it is deterministic.
    static const unsigned kReadsPerIdleMillisecond = 16;

    uint64_t m_nMicroseconds = 0;
    unsigned m_nIdleReads = 0;
    uint64_t m_nReads = 0;
    uint64_t m_nSlept = 0;
    std::deque<DWORD> m_scriptedReadings;
    std::string m_debugOutput;
};

}  // namespace host
