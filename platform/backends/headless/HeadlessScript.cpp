#include "HeadlessScript.h"

#include "HeadlessControls.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace {

bool ParseKey(const std::string& argument, int& nKey, bool& bDown)
{
    std::istringstream words(argument);
    std::string direction, code, rest;
    if (!(words >> direction >> code) || (words >> rest) || (direction != "down" && direction != "up"))
        return false;
    char* pEnd = nullptr;
    const long nCode = std::strtol(code.c_str(), &pEnd, 0);
    if (*pEnd != '\0' || nCode < 0 || nCode > 255)
        return false;
    nKey = int(nCode);
    bDown = direction == "down";
    return true;
}

[[noreturn]] void Refuse(const char* szPath, int nLine, const std::string& why)
{
    if (nLine > 0)
        std::fprintf(stderr, "quorvel host: %s line %d: %s\n", szPath, nLine, why.c_str());
    else
        std::fprintf(stderr, "quorvel host: %s: %s\n", szPath, why.c_str());
    std::exit(2);
}

}  // namespace

void CHeadlessScript::Load(IHeadlessControls& controls)
{
    const char* szPath = std::getenv("QUORVEL_HEADLESS_SCRIPT");
    if (szPath == nullptr || *szPath == '\0')
        return;
    // A folder opens as a stream that simply ends, which would leave the
    // program running with nothing to do.
    struct stat status;
    if (stat(szPath, &status) == 0 && S_ISDIR(status.st_mode))
        Refuse(szPath, 0, "is a folder, not a script");
    std::ifstream file(szPath);
    if (!file)
        Refuse(szPath, 0, "cannot be read");
    SError error;
    if (!Parse(file, error))
        Refuse(szPath, error.m_nLine, error.m_why);
    if (file.bad())
        Refuse(szPath, 0, "cannot be read");
    if (m_bClock)
        controls.SetClock(m_nClock);
}

bool CHeadlessScript::Parse(std::istream& text, SError& error)
{
    auto refuse = [&error](int nLine, const std::string& why) {
        error.m_nLine = nLine;
        error.m_why = why;
        return false;
    };
    std::string line;
    for (int nLine = 1; std::getline(text, line); ++nLine) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command))
            continue;
        if (command == "clock") {
            unsigned long nClock = 0;
            if (!(words >> nClock))
                return refuse(nLine, "clock needs a number of milliseconds");
            m_bClock = true;
            m_nClock = uint32_t(nClock);
            continue;
        }
        if (command != "at")
            return refuse(nLine, "unknown command '" + command + "'");
        unsigned nFrame = 0;
        SAction action;
        if (!(words >> nFrame >> action.m_verb))
            return refuse(nLine, "expected: at <frame> <action>");
        std::getline(words >> std::ws, action.m_argument);
        const std::string& verb = action.m_verb;
        const bool bNeedsArgument = verb == "capture" || verb == "focus" || verb == "key";
        if (verb != "capture" && verb != "close" && verb != "focus" && verb != "lose-surfaces" && verb != "key")
            return refuse(nLine, "unknown action '" + verb + "'");
        if (bNeedsArgument == action.m_argument.empty())
            return refuse(nLine, "action '" + verb + (bNeedsArgument ? "' needs an argument" : "' takes none"));
        if (verb == "focus" && action.m_argument != "on" && action.m_argument != "off")
            return refuse(nLine, "focus is on or off");
        if (verb == "key" && !ParseKey(action.m_argument, action.m_nKey, action.m_bDown))
            return refuse(nLine, "key is down or up, then a key code from 0 to 255");
        m_actions.emplace(nFrame, action);
    }
    return true;
}

void CHeadlessScript::Run(IHeadlessControls& controls, unsigned nFrame) const
{
    auto range = m_actions.equal_range(nFrame);
    for (auto it = range.first; it != range.second; ++it) {
        const SAction& action = it->second;
        const WindowId main = controls.GetMainWindow();
        if (action.m_verb == "capture") {
            const SCapture capture = controls.CaptureWindow(main);
            if (capture.m_pixels.empty() ||
                !WritePng(action.m_argument.c_str(), capture.m_pixels.data(), capture.m_nWidth, capture.m_nHeight,
                          size_t(capture.m_nWidth) * sizeof(uint32_t)))
                std::fprintf(stderr, "quorvel host: could not write the capture %s\n", action.m_argument.c_str());
        } else if (action.m_verb == "close") {
            controls.RequestClose(main);
        } else if (action.m_verb == "focus") {
            controls.MoveFocusTo(action.m_argument == "on" ? main : 0);
        } else if (action.m_verb == "lose-surfaces") {
            controls.LoseDisplay();
        } else if (action.m_verb == "key") {
            controls.SetKey(action.m_nKey, action.m_bDown ? 0x80 : 0x00);
        }
    }
}

}  // namespace host
