#include "DebugOutput.h"

#include "CodePage.h"
#include "backend_interface/Backend.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace host {

namespace {

void Write(const char* szText)
{
    GetBackend().WriteDebugOutput(szText);

    // A player never sees this stream; a developer who wants to names a place for it.
    static const char* s_szSink = std::getenv("QUORVEL_DEBUG_OUTPUT");
    if (s_szSink == nullptr || *s_szSink == '\0')
        return;
    const std::string text = Cp932ToUtf8(szText);
    if (std::strcmp(s_szSink, "stderr") == 0) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        return;
    }
    FILE* pFile = std::fopen(s_szSink, "ab");
    bool bWritten = pFile != nullptr;
    if (pFile != nullptr) {
        bWritten = std::fputs(text.c_str(), pFile) >= 0;
        // A full disk shows only when the buffer goes out, at the close.
        bWritten = std::fclose(pFile) == 0 && bWritten;
    }
    // Said once, where the developer who asked for the output will look.
    static std::atomic<bool> s_bSaid{false};
    if (!bWritten && !s_bSaid.exchange(true))
        std::fprintf(stderr, "quorvel host: QUORVEL_DEBUG_OUTPUT=%s cannot be written (%s); the debug output is lost\n",
                     s_szSink, std::strerror(errno));
}

}  // namespace

void WriteDebugOutput(const char* szText)
{
    // Text for a debugger is dropped when there is no memory for it, never
    // failing the call that wrote it.
    try {
        Write(szText);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace host
