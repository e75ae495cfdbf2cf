#include "Trace.h"

#include "DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

namespace {

const char* const kServiceNames[] = {"kernel32", "user32", "gdi32", "ddraw", "dinput", "dsound", "winmm", "crt"};

uint32_t ReadTracedServices()
{
    const char* szSetting = std::getenv("QUORVEL_TRACE");
    if (szSetting == nullptr || *szSetting == '\0')
        return 0;
    uint32_t nServices = 0;
    std::string setting(szSetting);
    size_t nStart = 0;
    while (nStart <= setting.size()) {
        size_t nEnd = setting.find(',', nStart);
        if (nEnd == std::string::npos)
            nEnd = setting.size();
        const std::string name = setting.substr(nStart, nEnd - nStart);
        bool bKnown = name == "all";
        if (bKnown)
            nServices = ~uint32_t(0);
        for (unsigned i = 0; i < sizeof kServiceNames / sizeof kServiceNames[0]; ++i) {
            if (name == kServiceNames[i]) {
                nServices |= uint32_t(1) << i;
                bKnown = true;
            }
        }
        if (!bKnown && !name.empty())
            std::fprintf(stderr, "quorvel host: QUORVEL_TRACE names no service '%s' (all, or any of kernel32, "
                                 "user32, gdi32, ddraw, dinput, dsound, winmm, crt)\n",
                         name.c_str());
        nStart = nEnd + 1;
    }
    return nServices;
}

}  // namespace

const uint32_t g_nTracedServices = ReadTracedServices();

void WriteTrace(EService service, const char* szCall, const char* szFormat, ...)
{
    char szReason[512];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szReason, sizeof szReason, szFormat, args);
    va_end(args);
    std::string line = std::string("quorvel trace: ") + kServiceNames[unsigned(service)] + " " + szCall + ": " +
                       szReason + "\n";
    WriteDebugOutput(line.c_str());
}

}  // namespace host
