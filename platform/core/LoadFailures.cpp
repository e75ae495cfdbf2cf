#include "LoadFailures.h"

#include "CrashReport.h"
#include "win32/WinTypes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <utility>

namespace host {

namespace {

// ファイルが開けません, in code page 932: the framework's text for a file it cannot open.
const char kTextCannotOpen[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";

bool ReadWhetherSaid()
{
    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace != nullptr && *szTrace != '\0')
        return std::strcmp(szTrace, "off") != 0;
    return isatty(STDERR_FILENO) == 1;
}

std::mutex& Lock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::set<std::pair<std::string, std::string>>& SaidNames()
{
    static std::set<std::pair<std::string, std::string>> s_said;
    return s_said;
}

// The last file that could not be opened to read, and why.
std::string& FailedOpenName()
{
    static std::string s_name;
    return s_name;
}

std::string& FailedOpenReason()
{
    static std::string s_reason;
    return s_reason;
}

}  // namespace

bool AreLoadFailuresSaid()
{
    static const bool s_bSaid = ReadWhetherSaid();
    return s_bSaid;
}

void SayLoadFailure(const char* szWhat, const std::string& name, const char* szWhy)
{
    char szFailure[160];
    std::snprintf(szFailure, sizeof szFailure, "cannot load the %s \"%s\": %s", szWhat, name.c_str(), szWhy);
    NoteFailure(szFailure);
    if (!AreLoadFailuresSaid())
        return;
    // A line that cannot be had for want of memory is left out, never failing the load's caller.
    try {
        std::lock_guard<std::mutex> lock(Lock());
        if (!SaidNames().emplace(szWhat, name).second)
            return;
        std::fprintf(stderr, "quorvel: cannot load the %s \"%s\": %s\n", szWhat, name.c_str(), szWhy);
        std::fflush(stderr);
    } catch (const std::bad_alloc&) {
    }
}

void NoteFailedOpen(const char* szName, const char* szWhy)
{
    if (!AreLoadFailuresSaid())
        return;
    try {
        std::lock_guard<std::mutex> lock(Lock());
        FailedOpenName() = szName;
        FailedOpenReason() = szWhy;
    } catch (const std::bad_alloc&) {
    }
}

void NoteDebugText(const char* szText)
{
    if (!AreLoadFailuresSaid() || std::strcmp(szText, kTextCannotOpen) != 0)
        return;
    std::string name;
    std::string reason;
    try {
        std::lock_guard<std::mutex> lock(Lock());
        name.swap(FailedOpenName());
        reason.swap(FailedOpenReason());
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!name.empty())
        SayLoadFailure("file", name, reason.c_str());
}

}  // namespace host

extern "C" HOST_API void QuorvelSayLoadFailure(const char* szWhat, const char* szName, const char* szWhy)
{
    if (szWhat == nullptr || szName == nullptr || szWhy == nullptr)
        return;
    try {
        host::SayLoadFailure(szWhat, szName, szWhy);
    } catch (const std::bad_alloc&) {
    }
}
