#include "Trace.h"

#include "DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace host {

namespace {

uint32_t ReadTracedServices()
{
    const char* szSetting = std::getenv("QUORVEL_TRACE");
    // "off" also silences the failed loads that a terminal would be told of.
    if (szSetting == nullptr || *szSetting == '\0' || std::strcmp(szSetting, "off") == 0)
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
            std::fprintf(stderr, "quorvel host: QUORVEL_TRACE names no service '%s' (all, or any of %s)\n",
                         name.c_str(), kServiceList);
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
    {33, "ERROR_LOCK_VIOLATION (a range another handle has locked)"},
    {50, "ERROR_NOT_SUPPORTED (not offered by this host)"},
    {80, "ERROR_FILE_EXISTS"},
    {87, "ERROR_INVALID_PARAMETER"},
    {112, "ERROR_DISK_FULL"},
    {122, "ERROR_INSUFFICIENT_BUFFER (the buffer is too small)"},
    {126, "ERROR_MOD_NOT_FOUND (no such module)"},
    {131, "ERROR_NEGATIVE_SEEK (before the start of the file)"},
    {158, "ERROR_NOT_LOCKED (no lock of that range by this handle)"},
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

// The results of the COM services by name, several where one value has several.
struct SResultName {
    EService m_service;
    HRESULT m_hr;
    const char* m_szName;
};

const SResultName kResultNames[] = {
    {EService::kDdraw, HRESULT(0x80004001), "DDERR_UNSUPPORTED"},
    {EService::kDdraw, HRESULT(0x80004005), "DDERR_GENERIC"},
    {EService::kDdraw, HRESULT(0x8007000E), "DDERR_OUTOFMEMORY"},
    {EService::kDdraw, HRESULT(0x80070057), "DDERR_INVALIDPARAMS"},
    {EService::kDdraw, HRESULT(0x88760078), "DDERR_INVALIDMODE"},
    {EService::kDdraw, HRESULT(0x88760082), "DDERR_INVALIDOBJECT"},
    {EService::kDdraw, HRESULT(0x88760096), "DDERR_INVALIDRECT"},
    {EService::kDdraw, HRESULT(0x887600D4), "DDERR_NOCOOPERATIVELEVELSET"},
    {EService::kDdraw, HRESULT(0x887601AE), "DDERR_SURFACEBUSY"},
    {EService::kDdraw, HRESULT(0x887601C2), "DDERR_SURFACELOST"},
    {EService::kDdraw, HRESULT(0x8876021C), "DDERR_WASSTILLDRAWING"},
    {EService::kDdraw, HRESULT(0x88760234), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {EService::kDdraw, HRESULT(0x88760245), "DDERR_CANTCREATEDC"},
    {EService::kDdraw, HRESULT(0x88760248), "DDERR_NOTLOCKED"},
    {EService::kDdraw, HRESULT(0x8876024A), "DDERR_NODC"},
    {EService::kDdraw, HRESULT(0x8876026C), "DDERR_DCALREADYCREATED"},
    {EService::kDinput, HRESULT(0x80004001), "DIERR_UNSUPPORTED"},
    {EService::kDinput, HRESULT(0x80004002), "DIERR_NOINTERFACE"},
    {EService::kDinput, HRESULT(0x80004005), "DIERR_GENERIC"},
    {EService::kDinput, HRESULT(0x80040110), "DIERR_NOAGGREGATION"},
    {EService::kDinput, HRESULT(0x80040154), "DIERR_DEVICENOTREG"},
    {EService::kDinput, HRESULT(0x80040209), "DIERR_UNPLUGGED"},
    {EService::kDinput, HRESULT(0x80070002), "DIERR_NOTFOUND/DIERR_OBJECTNOTFOUND"},
    {EService::kDinput, HRESULT(0x80070005), "DIERR_HANDLEEXISTS/DIERR_OTHERAPPHASPRIO/DIERR_READONLY"},
    {EService::kDinput, HRESULT(0x8007000C), "DIERR_NOTACQUIRED"},
    {EService::kDinput, HRESULT(0x8007000E), "DIERR_OUTOFMEMORY"},
    {EService::kDinput, HRESULT(0x80070015), "DIERR_NOTINITIALIZED"},
    {EService::kDinput, HRESULT(0x8007001E), "DIERR_INPUTLOST"},
    {EService::kDinput, HRESULT(0x80070057), "DIERR_INVALIDPARAM"},
    {EService::kDinput, HRESULT(0x80070077), "DIERR_BADDRIVERVER"},
    {EService::kDinput, HRESULT(0x800700AA), "DIERR_ACQUIRED"},
    {EService::kDinput, HRESULT(0x8007047E), "DIERR_OLDDIRECTINPUTVERSION"},
    {EService::kDinput, HRESULT(0x80070481), "DIERR_BETADIRECTINPUTVERSION"},
    {EService::kDinput, HRESULT(0x800704DF), "DIERR_ALREADYINITIALIZED"},
    {EService::kDsound, HRESULT(0x80004001), "DSERR_UNSUPPORTED"},
    {EService::kDsound, HRESULT(0x80004002), "DSERR_NOINTERFACE"},
    {EService::kDsound, HRESULT(0x80004005), "DSERR_GENERIC"},
    {EService::kDsound, HRESULT(0x80040110), "DSERR_NOAGGREGATION"},
    {EService::kDsound, HRESULT(0x8007000E), "DSERR_OUTOFMEMORY"},
    {EService::kDsound, HRESULT(0x80070057), "DSERR_INVALIDPARAM"},
    {EService::kDsound, HRESULT(0x8878000A), "DSERR_ALLOCATED"},
    {EService::kDsound, HRESULT(0x8878001E), "DSERR_CONTROLUNAVAIL"},
    {EService::kDsound, HRESULT(0x88780032), "DSERR_INVALIDCALL"},
    {EService::kDsound, HRESULT(0x88780046), "DSERR_PRIOLEVELNEEDED"},
    {EService::kDsound, HRESULT(0x88780064), "DSERR_BADFORMAT"},
    {EService::kDsound, HRESULT(0x88780078), "DSERR_NODRIVER"},
    {EService::kDsound, HRESULT(0x88780082), "DSERR_ALREADYINITIALIZED"},
    {EService::kDsound, HRESULT(0x88780096), "DSERR_BUFFERLOST"},
    {EService::kDsound, HRESULT(0x887800A0), "DSERR_OTHERAPPHASPRIO"},
    {EService::kDsound, HRESULT(0x887800AA), "DSERR_UNINITIALIZED"},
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

HRESULT TraceResult(EService service, const char* szCall, HRESULT hr)
{
    if (!FAILED(hr) || !IsTraced(service))
        return hr;
    for (const SResultName& name : kResultNames) {
        if (name.m_service == service && name.m_hr == hr) {
            WriteTrace(service, szCall, "%s", name.m_szName);
            return hr;
        }
    }
    WriteTrace(service, szCall, "0x%08X", unsigned(hr));
    return hr;
}

namespace {

// A failure traced again and again, such as a sprite wholly off the screen
// each frame, is written once; how often it came in all is written as the
// program ends. A failure is the same when its service, its call and its
// reason up to the first colon (a result's name, or the name of a file) are.
struct SRepeat {
    unsigned long m_nCount = 0;
};

std::mutex& RepeatLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::map<std::string, SRepeat>& Repeats()
{
    static std::map<std::string, SRepeat> s_repeats;
    return s_repeats;
}

void WriteRepeatCounts()
{
    std::lock_guard<std::mutex> lock(RepeatLock());
    for (const auto& entry : Repeats()) {
        if (entry.second.m_nCount < 2)
            continue;
        char szLine[256];
        std::snprintf(szLine, sizeof szLine, "quorvel trace: %s: %lu times in all\n", entry.first.c_str(),
                      entry.second.m_nCount);
        WriteDebugOutput(szLine);
    }
}

// Whether this failure is written now: the first time it comes.
bool IsFirstTime(EService service, const char* szCall, const char* szReason)
{
    try {
        const char* pColon = std::strchr(szReason, ':');
        std::string key = std::string(kServiceNames[unsigned(service)]) + " " + szCall + ": " +
                          (pColon != nullptr ? std::string(szReason, pColon) : std::string(szReason));
        std::lock_guard<std::mutex> lock(RepeatLock());
        SRepeat& repeat = Repeats()[key];
        if (++repeat.m_nCount == 2) {
            static const bool s_bRegistered = std::atexit(WriteRepeatCounts) == 0;
            (void)s_bRegistered;
        }
        return repeat.m_nCount == 1;
    } catch (const std::bad_alloc&) {
        return true;
    }
}

}  // namespace

void WriteTrace(EService service, const char* szCall, const char* szFormat, ...)
{
    char szReason[512];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szReason, sizeof szReason, szFormat, args);
    va_end(args);
    if (!IsFirstTime(service, szCall, szReason))
        return;
    // Made without allocating, since a trace may tell of memory running out;
    // a line too long is cut, and still ends.
    char szLine[sizeof szReason + 256];
    const int nLength = std::snprintf(szLine, sizeof szLine, "quorvel trace: %s %s: %s\n",
                                      kServiceNames[unsigned(service)], szCall, szReason);
    if (nLength >= int(sizeof szLine))
        szLine[sizeof szLine - 2] = '\n';
    WriteDebugOutput(szLine);
}

}  // namespace host
