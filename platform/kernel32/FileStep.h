#pragma once

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::files {

// A crash at a chosen point between file calls, for tests of what a crash
// leaves on disk: QUORVEL_KILL_AFTER_FILE_CALLS=N kills the process with
// SIGKILL as soon as its Nth file call returns (0: before the first), and
// QUORVEL_STOP_BEFORE_FILE_CALLS=1 stops it with SIGSTOP before the first, so
// that another process can kill it at a moment of its own choosing.
class CFileStep {
public:
    CFileStep()
    {
        static const bool s_bStop = IsOne("QUORVEL_STOP_BEFORE_FILE_CALLS");
        if (Count() == 0) {
            if (s_bStop)
                raise(SIGSTOP);
            KillAt(0);
        }
    }
    ~CFileStep() { KillAt(++Count()); }
    CFileStep(const CFileStep&) = delete;
    CFileStep& operator=(const CFileStep&) = delete;

private:
    // Only 1 stops; any value but 0 is said to be not understood, once, so
    // that a mistyped setting neither stops a process nor passes unseen.
    static bool IsOne(const char* szName)
    {
        const char* szValue = std::getenv(szName);
        if (szValue == nullptr || *szValue == '\0' || std::strcmp(szValue, "0") == 0)
            return false;
        if (std::strcmp(szValue, "1") == 0)
            return true;
        std::fprintf(stderr, "quorvel host: %s=%s is not understood (1, or 0 or unset); it is ignored\n", szName,
                     szValue);
        return false;
    }
    // Calls may come from any thread.
    static std::atomic<unsigned long>& Count()
    {
        static std::atomic<unsigned long> s_nCalls{0};
        return s_nCalls;
    }
    static void KillAt(unsigned long nCall)
    {
        static const long s_nKillAfter = [] {
            const char* szValue = std::getenv("QUORVEL_KILL_AFTER_FILE_CALLS");
            if (szValue == nullptr || *szValue == '\0')
                return -1L;
            char* pEnd = nullptr;
            const long nValue = std::strtol(szValue, &pEnd, 10);
            if (*pEnd == '\0' && nValue >= 0)
                return nValue;
            std::fprintf(stderr,
                         "quorvel host: QUORVEL_KILL_AFTER_FILE_CALLS=%s is not understood (a count of file calls, 0 "
                         "or more); it is ignored\n",
                         szValue);
            return -1L;
        }();
        if (s_nKillAfter >= 0 && nCall == static_cast<unsigned long>(s_nKillAfter))
            raise(SIGKILL);
    }
};

}  // namespace host::files
