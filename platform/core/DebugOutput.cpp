#include "DebugOutput.h"

#include "CodePage.h"
#include "backend_interface/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace host {

void WriteDebugOutput(const char* szText)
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
    if (FILE* pFile = std::fopen(s_szSink, "ab")) {
        std::fputs(text.c_str(), pFile);
        std::fclose(pFile);
    }
}

}  // namespace host
