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

struct SErrorText {
    uint32_t m_nError;
    const char* m_szText;
};

const SErrorText kErrorTexts[] = {
    {2, "ERROR_FILE_NOT_FOUND (no such file)"},
    {3, "ERROR_PATH_NOT_FOUND (a folder on the way is missing)"},
    {4, "ERROR_TOO_MANY_OPEN_FILES"},
    {5, "ERROR_ACCESS_DENIED (not allowed, read-only, or a folder)"},
    {6, "ERROR_INVALID_HANDLE (not an open handle of that kind)"},
    {8, "ERROR_NOT_ENOUGH_MEMORY"},
    {13, "ERROR_INVALID_DATA (malformed)"},
    {17, "ERROR_NOT_SAME_DEVICE (on another file system)"},
    {31, "ERROR_GEN_FAILURE"},
    {32, "ERROR_SHARING_VIOLATION (in use)"},
    {50, "ERROR_NOT_SUPPORTED (not offered by this host)"},
    {80, "ERROR_FILE_EXISTS"},
    {87, "ERROR_INVALID_PARAMETER"},
    {112, "ERROR_DISK_FULL"},
    {183, "ERROR_ALREADY_EXISTS"},
    {206, "ERROR_FILENAME_EXCED_RANGE (name too long)"},
    {1117, "ERROR_IO_DEVICE (the device failed)"},
    {1400, "ERROR_INVALID_WINDOW_HANDLE"},
    {1407, "ERROR_CANNOT_FIND_WND_CLASS"},
    {1410, "ERROR_CLASS_ALREADY_EXISTS"},
    {1812, "ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources)"},
    {1813, "ERROR_RESOURCE_TYPE_NOT_FOUND (no resource of that type)"},
    {1814, "ERROR_RESOURCE_NAME_NOT_FOUND (no resource of that name)"},
};

}  // namespace

const char* DescribeError(uint32_t nError)
{
    for (const SErrorText& text : kErrorTexts) {
        if (text.m_nError == nError)
            return text.m_szText;
    }
    return "an error without a name here";
}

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
