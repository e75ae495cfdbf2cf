/*
 * Turns a text script into actions keyed by frame number and carries them out as frames end.
 * StartHeadlessScript parses the whole script up front and ends the process at the first line it
 * cannot accept, so RunHeadlessScript can act on a verb without checking it again. The two share
 * the map behind Actions(), which must be filled before the first frame runs. Clock lines are not
 * stored but applied while loading.
 */
#include "HeadlessScript.h"

#include "../backends/headless/HeadlessBackend.h"
#include "../user32/WindowManager.h"
#include "HostControl.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace {

// The key fields are set only for the verb "key"; the other verbs use the argument text at most.
struct SAction {
    std::string m_verb;
    std::string m_argument;
    int m_nKey = 0;
    bool m_bDown = false;
};

// Wants exactly two words, and writes the outputs only once both have passed.
bool ParseKey(const std::string& argument, int& nKey, bool& bDown)
{
    std::istringstream words(argument);
    std::string direction, code, rest;
    if (!(words >> direction >> code) || (words >> rest) || (direction != "down" && direction != "up"))
        return false;
    char* pEnd = nullptr;
    // Base 0 lets the prefix choose the base: 0x2C and 44 are the same key, while 010 is 8.
    const long nCode = std::strtol(code.c_str(), &pEnd, 0);
    if (*pEnd != '\0' || nCode < 0 || nCode > 255)
        return false;
    nKey = int(nCode);
    bDown = direction == "down";
    return true;
}

// Equal keys keep their order of insertion, so the actions of one frame run in script order.
std::multimap<unsigned, SAction>& Actions()
{
    static std::multimap<unsigned, SAction> s_actions;
    return s_actions;
}

[[noreturn]] void Refuse(const char* szPath, int nLine, const std::string& why)
{
    std::fprintf(stderr, "quorvel host: %s line %d: %s\n", szPath, nLine, why.c_str());
    std::exit(2);
}

HWND MainWindow()
{
    HWND hMain = nullptr;
    CWindowManager::Get().ForEachWindow([&hMain](const CWindow& window) {
        // The walk does not stop at a match, so the null test is what keeps the first visible
        // window. With none visible the result stays null.
        if (hMain == nullptr && window.m_bVisible)
            hMain = window.m_hWnd;
    });
    return hMain;
}

}  // namespace

void StartHeadlessScript(CHeadlessBackend& backend)
{
    const char* szPath = std::getenv("QUORVEL_HEADLESS_SCRIPT");
    if (szPath == nullptr || *szPath == '\0')
        return;
    std::ifstream file(szPath);
    if (!file)
        Refuse(szPath, 0, "cannot be read");
    std::string line;
    for (int nLine = 1; std::getline(file, line); ++nLine) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command))
            continue;
        if (command == "clock") {
            unsigned long nClock = 0;
            if (!(words >> nClock))
                Refuse(szPath, nLine, "clock needs a number of milliseconds");
            backend.SetClock(DWORD(nClock));
            continue;
        }
        if (command != "at")
            Refuse(szPath, nLine, "unknown command '" + command + "'");
        unsigned nFrame = 0;
        SAction action;
        if (!(words >> nFrame >> action.m_verb))
            Refuse(szPath, nLine, "expected: at <frame> <action>");
        // Takes the rest of the line, so a capture's file name may contain spaces. With nothing
        // left the read fails and the argument stays empty, as the check below expects.
        std::getline(words >> std::ws, action.m_argument);
        const std::string& verb = action.m_verb;
        const bool bNeedsArgument = verb == "capture" || verb == "focus" || verb == "key";
        if (verb != "capture" && verb != "close" && verb != "focus" && verb != "lose-surfaces" && verb != "key")
            Refuse(szPath, nLine, "unknown action '" + verb + "'");
        // Equal values are the two errors: an argument needed but empty, or not needed but given.
        if (bNeedsArgument == action.m_argument.empty())
            Refuse(szPath, nLine, "action '" + verb + (bNeedsArgument ? "' needs an argument" : "' takes none"));
        if (verb == "focus" && action.m_argument != "on" && action.m_argument != "off")
            Refuse(szPath, nLine, "focus is on or off");
        if (verb == "key" && !ParseKey(action.m_argument, action.m_nKey, action.m_bDown))
            Refuse(szPath, nLine, "key is down or up, then a key code from 0 to 255");
        Actions().emplace(nFrame, action);
    }
}

void RunHeadlessScript(unsigned nFrame)
{
    auto range = Actions().equal_range(nFrame);
    for (auto it = range.first; it != range.second; ++it) {
        const SAction& action = it->second;
        // Looked up for each action, so that a change of windows by an earlier one counts.
        const HWND hMain = MainWindow();
        if (action.m_verb == "capture") {
            // A failed capture is only reported, and the run goes on.
            if (!SavePng(CaptureWindow(hMain), action.m_argument.c_str()))
                std::fprintf(stderr, "quorvel host: could not write the capture %s\n", action.m_argument.c_str());
        } else if (action.m_verb == "close") {
            headless::RequestClose(hMain);
        } else if (action.m_verb == "focus") {
            headless::MoveFocusTo(action.m_argument == "on" ? hMain : nullptr);
        } else if (action.m_verb == "lose-surfaces") {
            headless::LoseSurfaces();
        } else if (action.m_verb == "key") {
            headless::SetKeyState(action.m_nKey, action.m_bDown ? 0x80 : 0x00);
        }
    }
}

}  // namespace host
