// The program entry of the host: Windows starts a windowed program at WinMain
// with its instance handle, its command line without the program's own name,
// and a show command. This main does the same.

#include "host/HostControl.h"
#include "platform.h"

#include <string>

namespace {

// Quotes one argument the way the Windows command-line parser reads it back:
// backslashes are literal unless they precede a quote.
void AppendQuoted(std::string& line, const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    size_t nBackslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++nBackslashes;
            continue;
        }
        if (c == '"')
            line.append(nBackslashes * 2 + 1, '\\');
        else
            line.append(nBackslashes, '\\');
        nBackslashes = 0;
        line += c;
    }
    line.append(nBackslashes * 2, '\\');
    line += '"';
}

}  // namespace

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        AppendQuoted(commandLine, argv[i]);
    }
#if !defined(__EMSCRIPTEN__)
    // A page has no headless backend, and so none of its controls.
    host::headless::EndRunsLeftRunning();
#endif
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWNORMAL);
}
