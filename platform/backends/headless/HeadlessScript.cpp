/*
 * Plays a text script on the headless backend's controls, so that a run can be driven without a
 * user. Load reads the file that an environment variable names; Parse checks it whole before Load
 * passes any setting to the controls, so a bad script stops the run with status 2 before it has
 * had an effect. Settings lines are applied in Load, while the "at" lines are kept by frame number
 * until Run is called with that number. The list of attached joysticks is shared between Load and
 * Run, and CheckPads rehearses its changes in advance so that a pad line cannot name a missing
 * place. EndIfLeftRunning and EndWithoutFrames end, with status 3, runs that would otherwise go on
 * for good.
 */
#include "HeadlessScript.h"

#include "HeadlessControls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace {

// Takes exactly two words, the direction first: "down 0x1C" gives key 28 pressed. The third read
// has to fail, which is how extra words are refused. Both results are written after the last
// check, so a refused argument leaves them as they were.
bool ParseKey(const std::string& argument, int& nKey, bool& bDown)
{
    std::istringstream words(argument);
    std::string direction, code, rest;
    if (!(words >> direction >> code) || (words >> rest) || (direction != "down" && direction != "up"))
        return false;
    char* pEnd = nullptr;
    const long nCode = std::strtol(code.c_str(), &pEnd, 0);
    // A code such as "12x" stops strtol at the x, so the end pointer is not at the terminator and
    // the word is refused. A number too long for a long comes back as its limit and fails the
    // range test.
    if (*pEnd != '\0' || nCode < 0 || nCode > 255)
        return false;
    nKey = int(nCode);
    bDown = direction == "down";
    return true;
}

// Reads a whole number between nLow and nHigh, in decimal or 0x hexadecimal.
bool ParseNumber(const std::string& word, long nLow, long nHigh, long& nValue)
{
    // strtol would read an empty word as 0 with the end pointer at the terminator, and it would
    // pass wherever 0 is in range.
    if (word.empty())
        return false;
    char* pEnd = nullptr;
    // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and a leading zero
    // means octal. nValue is written even when the word is then refused, so callers must not use
    // it after false.
    nValue = std::strtol(word.c_str(), &pEnd, 0);
    return *pEnd == '\0' && nValue >= nLow && nValue <= nHigh;
}

// Also reads the point of a mouse line, which is why that has the same signed 16-bit range. If the
// second number is refused, nX has already been changed.
bool ParseStick(const std::string& argument, long& nX, long& nY)
{
    std::istringstream words(argument);
    std::string x, y, rest;
    return (words >> x >> y) && !(words >> rest) && ParseNumber(x, -32768, 32767, nX) &&
           ParseNumber(y, -32768, 32767, nY);
}

// The number comes first here, the other way round from ParseKey: "3 down" gives button 3 pressed.
// The limit of 31 matches the 32 buttons Load gives each joystick it attaches.
bool ParseButton(const std::string& argument, int& nButton, bool& bDown)
{
    std::istringstream words(argument);
    std::string button, direction, rest;
    long nValue = 0;
    if (!(words >> button >> direction) || (words >> rest) || (direction != "down" && direction != "up") ||
        !ParseNumber(button, 0, 31, nValue))
        return false;
    nButton = int(nValue);
    bDown = direction == "down";
    return true;
}

// A hat's direction by its name, as the host's hat bits.
bool ParsePov(const std::string& word, int& nDirections)
{
    // The bits are 1 for up, 2 for right, 4 for down and 8 for left, and a diagonal is two of them
    // together: down-left is 4 | 8, or 12. The word must match a name exactly, case included.
    static const struct {
        const char* szName;
        int nDirections;
    } kPovs[] = {{"centre", 0},         {"up", 1},   {"up-right", 1 | 2},  {"right", 2},
                 {"down-right", 4 | 2}, {"down", 4}, {"down-left", 4 | 8}, {"left", 8},
                 {"up-left", 1 | 8}};
    for (const auto& pov : kPovs) {
        if (word == pov.szName) {
            nDirections = pov.nDirections;
            return true;
        }
    }
    return false;
}

// What a pad line does: "<index> stick|axis|button|pov ...", checked whole.
bool ParsePadAction(const std::string& argument, int& nPad, std::string& verb, int& nControl, long& nX, long& nY,
                    bool& bDown, std::string& why)
{
    std::istringstream words(argument);
    std::string index, a, b, rest;
    long nValue = 0;
    if (!(words >> index >> verb) || !ParseNumber(index, 0, 255, nValue)) {
        why = "pad is a joystick's place in the list, 0 to 255, then stick, axis, button or pov";
        return false;
    }
    nPad = int(nValue);
    // With nothing after the verb this read fails and rest stays empty, which the branches below
    // all refuse.
    std::getline(words >> std::ws, rest);
    if (verb == "stick") {
        // In this and the following branches the reason is set before the check, so why holds text
        // on success too and means something only after false.
        why = "pad <index> stick is two axis values from -32768 to 32767";
        return ParseStick(rest, nX, nY);
    }
    if (verb == "axis") {
        why = "pad <index> axis is an axis from 0 to 7, then a value from -32768 to 32767";
        std::istringstream axis(rest);
        std::string extra;
        if (!(axis >> a >> b) || (axis >> extra) || !ParseNumber(a, 0, 7, nValue) || !ParseNumber(b, -32768, 32767, nX))
            return false;
        nControl = int(nValue);
        return true;
    }
    if (verb == "button") {
        why = "pad <index> button is a button number from 0 to 31, then down or up";
        return ParseButton(rest, nControl, bDown);
    }
    if (verb == "pov") {
        why = "pad <index> pov is centre, up, up-right, right, down-right, down, down-left, left or up-left";
        return ParsePov(rest, nControl);
    }
    why = "pad <index> is followed by stick, axis, button or pov";
    return false;
}

// A file name, then a count of frames: the name may hold spaces, the count not.
bool ParseSoundCapture(const std::string& argument, std::string& file, long& nFrames)
{
    // Splitting at the last blank is what lets the name hold spaces: "my song.wav 48000" splits at
    // position 11, giving "my song.wav" and 48000.
    const size_t nSpace = argument.find_last_of(" \t");
    if (nSpace == std::string::npos)
        return false;
    // The search backwards from the split drops any further blanks before the count. If there is
    // nothing but blanks, it gives npos, and npos + 1 wraps to 0, so the name comes out empty and
    // is refused below.
    file = argument.substr(0, argument.find_last_not_of(" \t", nSpace) + 1);
    // The limit is 172,800,000 frames. At 4 bytes a frame that is 691,200,000 bytes, which still
    // fits the 32-bit sizes in the WAV header.
    return !file.empty() && ParseNumber(argument.substr(nSpace + 1), 1, 60L * 60 * 48000, nFrames);
}

// Appends the lowest nBytes bytes, least significant first, whatever the machine's own byte order:
// 44100, which is 0xAC44, in 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::string& bytes, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes += char((nValue >> (8 * i)) & 0xFF);
}

// Renders the sound output's next frames into a 16-bit stereo WAV file.
bool WriteSoundCapture(IHeadlessControls& controls, const std::string& file, size_t nFrames)
{
    if (!controls.IsAudioOpen())
        return false;
    // Two samples for each frame, left and right. Rendering takes the output's next frames, so a
    // second capture carries on where the first one stopped.
    std::vector<int16_t> samples(nFrames * 2);
    if (!controls.RenderAudio(samples.data(), nFrames))
        return false;
    const uint32_t nRate = controls.GetAudioRate();
    const uint32_t nDataBytes = uint32_t(samples.size() * sizeof(int16_t));
    std::string bytes = "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data chunk's header make 36. For 48000 frames the data is 192,000 bytes and the value
    // here 192,036.
    PutLittleEndian(bytes, 36 + nDataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, nRate, 4);
    // Bytes per second: 2 channels of 2 bytes make 4 bytes a frame, which is also the frame size
    // written next. The sample width in bits follows it.
    PutLittleEndian(bytes, nRate * 4, 4);
    PutLittleEndian(bytes, 4, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, nDataBytes, 4);
    // Going through uint16_t keeps the two's complement bits of a negative sample: -2 becomes
    // 0xFFFE and is written as FE FF.
    for (int16_t nSample : samples)
        PutLittleEndian(bytes, uint16_t(nSample), 2);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A file that did not open leaves the stream failed through the write, and flushing brings out
    // errors that buffering would hide until the destructor, where nobody could see them.
    return bool(out.flush());
}

// The button is kept as the int value of EMouseButton, which Run turns back into the enum. A name
// other than the three leaves both results untouched.
bool ParseMouseButton(const std::string& argument, int& nButton, bool& bDown)
{
    std::istringstream words(argument);
    std::string button, direction, rest;
    if (!(words >> button >> direction) || (words >> rest) || (direction != "down" && direction != "up"))
        return false;
    if (button == "left")
        nButton = int(EMouseButton::kLeft);
    else if (button == "right")
        nButton = int(EMouseButton::kRight);
    else if (button == "middle")
        nButton = int(EMouseButton::kMiddle);
    else
        return false;
    bDown = direction == "down";
    return true;
}

// A quoted text: \" stands for a quote and \\ for a backslash, and nothing
// follows the closing quote.
bool ParseQuotedText(const std::string& argument, std::string& text)
{
    if (argument.size() < 2 || argument.front() != '"')
        return false;
    text.clear();
    for (size_t i = 1; i < argument.size(); ++i) {
        const char c = argument[i];
        // The first quote without a backslash closes the text. Blanks and a carriage return may
        // follow it, so scripts with Windows line ends work, and an empty text is refused.
        if (c == '"')
            return argument.find_first_not_of(" \t\r", i + 1) == std::string::npos && !text.empty();
        if (c == '\\') {
            // The step moves on to the escaped character, which has to be tested against the end
            // first, as the backslash may be the last character. Any other escape, such as \n, is
            // refused and not taken literally.
            if (++i == argument.size() || (argument[i] != '"' && argument[i] != '\\'))
                return false;
            text += argument[i];
        } else {
            text += c;
        }
    }
    // The argument ran out before a closing quote.
    return false;
}

[[noreturn]] void Refuse(const char* szPath, int nLine, const std::string& why)
{
    if (nLine > 0)
        std::fprintf(stderr, "quorvel host: %s line %d: %s\n", szPath, nLine, why.c_str());
    else
        std::fprintf(stderr, "quorvel host: %s: %s\n", szPath, why.c_str());
    std::exit(2);
}

// Ends the run in the middle of a frame: what the program holds is not torn
// down, since its destructors could run into the frame it is in; what it
// and the host have written is handed on first.
[[noreturn]] void EndRun(int nStatus)
{
    // _exit does not flush C streams, so text still buffered for stdout or a file would be lost
    // without this.
    std::fflush(nullptr);
    _exit(nStatus);
}

}  // namespace

// A close line anywhere in the script turns this check off, however late its frame is. Otherwise
// the run gets kFramesLeftRunning frames past the script's last action before it is ended.
void CHeadlessScript::EndIfLeftRunning(unsigned nFrame) const
{
    if (m_bCloses)
        return;
    const unsigned nLast = GetLastActionFrame();
    // The sum is made in 64 bits because a script may name frame 4294967295. With 600 frames
    // added, 32 bits would wrap to 599 and end the run long before the action was due.
    if (uint64_t(nFrame) < uint64_t(nLast) + kFramesLeftRunning)
        return;
    if (m_path.empty())
        std::fprintf(stderr,
                     "quorvel host: the window was still open after %u frames without a headless script "
                     "(QUORVEL_HEADLESS_SCRIPT) to close it; the run ends with status 3\n",
                     nFrame);
    else if (m_actions.empty())
        std::fprintf(stderr,
                     "quorvel host: the window was still open after %u frames, and the headless script %s has no "
                     "close line; the run ends with status 3\n",
                     nFrame, m_path.c_str());
    else
        std::fprintf(stderr,
                     "quorvel host: the window was still open %u frames after the last line of the headless script "
                     "%s (frame %u), which has no close line; the run ends with status 3\n",
                     nFrame - nLast, m_path.c_str(), nLast);
    EndRun(3);
}

// Covers a run whose frames have stopped coming: EndIfLeftRunning goes by the frame number, and a
// close line waits for its frame, so neither would end it. For that reason m_bCloses is not asked
// here; the caller decides how many waits are too many.
void CHeadlessScript::EndWithoutFrames(unsigned nFrame, unsigned nWaits) const
{
    std::fprintf(stderr,
                 "quorvel host: no frame was shown in %u polls of the message queue after frame %u (a CTaskTail listed "
                 "last shows each frame, and a window without the focus shows none); the run ends with status 3\n",
                 nWaits, nFrame);
    EndRun(3);
}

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
    // Errors end the process inside Refuse, so the half-filled members a failed Parse leaves
    // behind are not used.
    if (!Parse(file, error))
        Refuse(szPath, error.m_nLine, error.m_why);
    m_path = szPath;
    // A read error ends Parse's loop just as the end of the file does. Without this test a script
    // cut short would run as if it were complete.
    if (file.bad())
        Refuse(szPath, 0, "cannot be read");
    if (m_bClock)
        controls.SetClock(m_nClock);
    // A scale of 0, like a screen width of 0 below, means that the script did not set one. Parse
    // accepts neither as a value, so the backend's own setting stays.
    if (m_nScale != 0)
        controls.SetDisplayScale(m_nScale);
    if (m_nScreenWidth != 0)
        controls.SetMachineScreen(int32_t(m_nScreenWidth), int32_t(m_nScreenHeight));
    if (m_bRemember)
        controls.KeepWindowStates();
    EPictureScaling scaling = EPictureScaling::kInteger;
    if (ParsePictureScaling(m_scaling.c_str(), scaling))
        controls.SetPictureScaling(scaling);
    for (const std::string& name : m_joystickNames) {
        // Two axes and 32 buttons are what the stick and button lines can reach. The first
        // joystick's id is kept for the stick, button and pov lines, which name no joystick, with
        // 0 meaning none yet.
        const uint32_t nId = controls.AttachJoystick(name.c_str(), 2, 32);
        if (m_nJoystick == 0)
            m_nJoystick = nId;
        // Pushed in the order of the joystick lines, so that "pad 0" is the first of them.
        // CheckPads starts from the same order.
        m_pads.push_back(SScriptPad{nId, name});
    }
}

// Stops at the first error and reports its line. Settings given twice keep the last value, while
// joystick lines add up. Blank and comment lines do nothing but still count, so line numbers match
// the file.
bool CHeadlessScript::Parse(std::istream& text, SError& error)
{
    auto refuse = [&error](int nLine, const std::string& why) {
        error.m_nLine = nLine;
        error.m_why = why;
        return false;
    };
    std::string line;
    for (int nLine = 1; std::getline(text, line); ++nLine) {
        // The cut comes before the line is split into words, so a # starts a comment even within a
        // name or a quoted text. Without a #, find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command))
            continue;
        if (command == "clock") {
            unsigned long nClock = 0;
            if (!(words >> nClock))
                return refuse(nLine, "clock needs a number of milliseconds");
            // A flag of its own, since 0 is a time the script may ask for and cannot also mean
            // "not set".
            m_bClock = true;
            m_nClock = uint32_t(nClock);
            continue;
        }
        if (command == "scale") {
            std::string value;
            if (!(words >> value) || value == "auto" || !ParseDisplayScale(value.c_str(), m_nScale))
                return refuse(nLine, "scale is a whole number from 1 to 8");
            continue;
        }
        if (command == "scaling") {
            // The enum is used just to check the word. The text is what is kept, and Load turns it
            // into the enum again.
            EPictureScaling scaling;
            if (!(words >> m_scaling) || !ParsePictureScaling(m_scaling.c_str(), scaling))
                return refuse(nLine, "scaling is integer, aspect or stretch");
            continue;
        }
        if (command == "screen") {
            std::string width;
            std::string height;
            std::string rest;
            if (!(words >> width >> height) || (words >> rest) || !ParseNumber(width, 1, 65535, m_nScreenWidth) ||
                !ParseNumber(height, 1, 65535, m_nScreenHeight))
                return refuse(nLine, "screen is a width and a height from 1 to 65535");
            continue;
        }
        if (command == "remember") {
            std::string rest;
            if (words >> rest)
                return refuse(nLine, "remember takes nothing after it");
            m_bRemember = true;
            continue;
        }
        if (command == "joystick") {
            std::string name;
            // The name is the rest of the line, spaces included.
            std::getline(words >> std::ws, name);
            if (name.empty())
                return refuse(nLine, "joystick needs a name");
            m_joystickNames.push_back(name);
            continue;
        }
        if (command != "at")
            return refuse(nLine, "unknown command '" + command + "'");
        std::string frame;
        SAction action;
        if (!(words >> frame >> action.m_verb))
            return refuse(nLine, "expected: at <frame> <action>");
        // Frames are counted from 1, so a frame 0 or below would never come
        // and a run waiting on it would never end.
        long nFrame = 0;
        if (!ParseNumber(frame, 1, long(UINT32_MAX), nFrame))
            return refuse(nLine, "the frame is a number from 1 (the first frame) to 4294967295");
        std::getline(words >> std::ws, action.m_argument);
        const std::string& verb = action.m_verb;
        // A new action has to be listed here or, if it takes no argument, in the test below;
        // otherwise it is refused as unknown. It then needs its own argument check further down
        // and a branch in Run.
        const bool bNeedsArgument = verb == "capture" || verb == "focus" || verb == "key" || verb == "stick" ||
                                    verb == "button" || verb == "capture-sound" || verb == "show" ||
                                    verb == "capture-shown" || verb == "pov" || verb == "joystick-plug" ||
                                    verb == "joystick-unplug" || verb == "pad" || verb == "full-screen" ||
                                    verb == "mouse" || verb == "mouse-button" || verb == "wheel" || verb == "text";
        if (!bNeedsArgument && verb != "close" && verb != "lose-surfaces")
            return refuse(nLine, "unknown action '" + verb + "'");
        // One comparison covers both mistakes: an argument needed but empty makes both sides true,
        // and an argument given to close or lose-surfaces makes both false.
        if (bNeedsArgument == action.m_argument.empty())
            return refuse(nLine, "action '" + verb + (bNeedsArgument ? "' needs an argument" : "' takes none"));
        if (verb == "focus" && action.m_argument != "on" && action.m_argument != "off")
            return refuse(nLine, "focus is on or off");
        if (verb == "full-screen" && action.m_argument != "on" && action.m_argument != "off")
            return refuse(nLine, "full-screen is on or off");
        if (verb == "key" && !ParseKey(action.m_argument, action.m_nKey, action.m_bDown))
            return refuse(nLine, "key is down or up, then a key code from 0 to 255");
        // m_nKey serves three verbs: the key code for key, the button number for button and the
        // direction bits for pov.
        if (verb == "pov" && !ParsePov(action.m_argument, action.m_nKey))
            return refuse(nLine, "pov is centre, up, up-right, right, down-right, down, down-left, left or up-left");
        if (verb == "pad") {
            std::string why;
            if (!ParsePadAction(action.m_argument, action.m_nPad, action.m_padVerb, action.m_nControl, action.m_nX,
                                action.m_nY, action.m_bDown, why))
                return refuse(nLine, why);
        }
        // These act on the first joystick that a joystick line names, so such a line must already
        // have been read; one plugged in by an action does not count.
        if ((verb == "stick" || verb == "button" || verb == "pov") && m_joystickNames.empty())
            return refuse(nLine, verb + " needs a joystick line before it");
        if (verb == "stick" && !ParseStick(action.m_argument, action.m_nX, action.m_nY))
            return refuse(nLine, "stick is two axis values from -32768 to 32767");
        if (verb == "button" && !ParseButton(action.m_argument, action.m_nKey, action.m_bDown))
            return refuse(nLine, "button is a button number from 0 to 31, then down or up");
        if (verb == "capture-sound" && !ParseSoundCapture(action.m_argument, action.m_file, action.m_nX))
            return refuse(nLine, "capture-sound is a file, then a number of frames");
        // For "own" no size is read, and Run passes on m_nX and m_nY as a new SAction has them.
        if (verb == "show" && action.m_argument != "own") {
            std::istringstream size(action.m_argument);
            std::string width;
            std::string height;
            std::string rest;
            if (!(size >> width >> height) || (size >> rest) || !ParseNumber(width, 1, 65535, action.m_nX) ||
                !ParseNumber(height, 1, 65535, action.m_nY))
                return refuse(nLine, "show is a width and a height from 1 to 65535, or own");
        }
        if (verb == "mouse" && !ParseStick(action.m_argument, action.m_nX, action.m_nY))
            return refuse(nLine, "mouse is a point, x then y, each from -32768 to 32767");
        if (verb == "mouse-button" && !ParseMouseButton(action.m_argument, action.m_nButton, action.m_bDown))
            return refuse(nLine, "mouse-button is left, right or middle, then down or up");
        if (verb == "wheel" && (!ParseNumber(action.m_argument, -1000, 1000, action.m_nX) || action.m_nX == 0))
            return refuse(nLine, "wheel is a number of notches from -1000 to 1000, not 0");
        if (verb == "text" && !ParseQuotedText(action.m_argument, action.m_text))
            return refuse(nLine, "text is characters in quotes, with \\\" for a quote and \\\\ for a backslash");
        m_bCloses = m_bCloses || action.m_verb == "close";
        action.m_nLine = nLine;
        // Keyed by frame, so the script's lines need not be in frame order. Actions for the same
        // frame keep the order in which they were written.
        m_actions.emplace(unsigned(nFrame), action);
    }
    // This has to wait for the whole script, since a line further down may plug in a joystick at
    // an earlier frame than a pad line above it.
    return CheckPads(error);
}

// A number from 0 to 255 is taken as a place in the list and is not tried as a name, even when the
// place is beyond the end. Otherwise the first joystick of that name is meant, so of two alike the
// earlier goes. CheckPads and Run both search through here, so they agree on which one is
// unplugged.
int CHeadlessScript::FindUnplugged(const std::vector<std::string>& names, const std::string& argument)
{
    long nIndex = 0;
    if (ParseNumber(argument, 0, 255, nIndex))
        return nIndex < long(names.size()) ? int(nIndex) : -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == argument)
            return int(i);
    }
    return -1;
}

// Replays the plugging and unplugging on the names alone, before anything runs. With joysticks A
// and B, "at 10 joystick-unplug A" leaves B at place 0, so "at 20 pad 1 button 0 down" is refused
// with 1 attached, while pad 0 now means B.
bool CHeadlessScript::CheckPads(SError& error) const
{
    // The actions run frame by frame, and those of one frame in the script's order.
    std::vector<std::string> names = m_joystickNames;
    for (const auto& entry : m_actions) {
        const SAction& action = entry.second;
        if (action.m_verb == "joystick-plug") {
            names.push_back(action.m_argument);
        } else if (action.m_verb == "joystick-unplug") {
            const int nIndex = FindUnplugged(names, action.m_argument);
            if (nIndex < 0) {
                error.m_nLine = action.m_nLine;
                error.m_why = "joystick-unplug names no joystick attached at frame " + std::to_string(entry.first);
                return false;
            }
            names.erase(names.begin() + nIndex);
        } else if (action.m_verb == "pad" && action.m_nPad >= int(names.size())) {
            error.m_nLine = action.m_nLine;
            error.m_why = "pad " + std::to_string(action.m_nPad) + " is not attached at frame " +
                          std::to_string(entry.first) + " (" + std::to_string(names.size()) + " attached)";
            return false;
        }
    }
    return true;
}

// Does the actions of exactly this frame. A frame number that is skipped is not caught up on
// later, so the caller must pass every frame that the script names.
void CHeadlessScript::Run(IHeadlessControls& controls, unsigned nFrame) const
{
    auto range = m_actions.equal_range(nFrame);
    for (auto it = range.first; it != range.second; ++it) {
        const SAction& action = it->second;
        // Asked again before each action, so that an action works on the window that is first at
        // that moment and not at the start of the frame.
        const WindowId main = controls.GetMainWindow();
        if (action.m_verb == "capture") {
            const SCapture capture = controls.CaptureWindow(main);
            // No pixels means that there was no such window or screen to picture. That counts as a
            // failed capture, so a test cannot pass with its picture missing.
            if (capture.m_pixels.empty() ||
                !WritePng(action.m_argument.c_str(), capture.m_pixels.data(), capture.m_nWidth, capture.m_nHeight,
                          size_t(capture.m_nWidth) * sizeof(uint32_t))) {
                std::fprintf(stderr, "quorvel host: could not write the capture %s; the run ends with status 2\n",
                             action.m_argument.c_str());
                EndRun(2);
            }
        } else if (action.m_verb == "capture-shown") {
            const SCapture capture = controls.CaptureShown(main);
            if (capture.m_pixels.empty() ||
                !WritePng(action.m_argument.c_str(), capture.m_pixels.data(), capture.m_nWidth, capture.m_nHeight,
                          size_t(capture.m_nWidth) * sizeof(uint32_t))) {
                std::fprintf(stderr, "quorvel host: could not write the capture %s; the run ends with status 2\n",
                             action.m_argument.c_str());
                EndRun(2);
            }
        } else if (action.m_verb == "show") {
            controls.SetShownSize(main, int32_t(action.m_nX), int32_t(action.m_nY));
        } else if (action.m_verb == "full-screen") {
            controls.SetShownFullScreen(main, action.m_argument == "on");
        } else if (action.m_verb == "close") {
            controls.RequestClose(main);
        } else if (action.m_verb == "focus") {
            controls.MoveFocusTo(action.m_argument == "on" ? main : 0);
        } else if (action.m_verb == "lose-surfaces") {
            controls.LoseDisplay();
        } else if (action.m_verb == "key") {
            controls.SetKey(action.m_nKey, action.m_bDown ? 0x80 : 0x00);
        } else if (action.m_verb == "stick") {
            controls.SetJoystickAxis(m_nJoystick, 0, int32_t(action.m_nX));
            controls.SetJoystickAxis(m_nJoystick, 1, int32_t(action.m_nY));
        } else if (action.m_verb == "button") {
            controls.SetJoystickButton(m_nJoystick, action.m_nKey, action.m_bDown ? 0x80 : 0x00);
        } else if (action.m_verb == "pov") {
            controls.SetJoystickHat(m_nJoystick, 0, uint8_t(action.m_nKey));
        } else if (action.m_verb == "joystick-plug") {
            // A pad plugged in here has the standard layout and one hat, unlike those from
            // joystick lines. m_nJoystick is left alone, so stick, button and pov lines stay with
            // the first joystick line's device.
            const uint32_t nId = controls.AttachPad(action.m_argument.c_str(), SStandardPad::kAxes,
                                                    SStandardPad::kButtons, 1, true);
            m_pads.push_back(SScriptPad{nId, action.m_argument});
        } else if (action.m_verb == "joystick-unplug") {
            std::vector<std::string> names;
            for (const SScriptPad& pad : m_pads)
                names.push_back(pad.m_name);
            const int nIndex = FindUnplugged(names, action.m_argument);
            // CheckPads has already refused scripts whose unplugging finds nothing, and likewise
            // pad lines beyond the list. The tests here and in the pad branch keep the indexing
            // within m_pads should the list differ from the rehearsed one, as after a skipped
            // frame.
            if (nIndex >= 0) {
                controls.DetachJoystick(m_pads[size_t(nIndex)].m_nId);
                // Later joysticks move down a place, just as in CheckPads, so the pad numbers of
                // the lines that follow count from the shortened list.
                m_pads.erase(m_pads.begin() + nIndex);
            }
        } else if (action.m_verb == "pad" && action.m_nPad < int(m_pads.size())) {
            const uint32_t nId = m_pads[size_t(action.m_nPad)].m_nId;
            if (action.m_padVerb == "stick") {
                controls.SetJoystickAxis(nId, 0, int32_t(action.m_nX));
                controls.SetJoystickAxis(nId, 1, int32_t(action.m_nY));
            } else if (action.m_padVerb == "axis") {
                controls.SetJoystickAxis(nId, action.m_nControl, int32_t(action.m_nX));
            } else if (action.m_padVerb == "button") {
                controls.SetJoystickButton(nId, action.m_nControl, action.m_bDown ? 0x80 : 0x00);
            } else if (action.m_padVerb == "pov") {
                controls.SetJoystickHat(nId, 0, uint8_t(action.m_nControl));
            }
        } else if (action.m_verb == "mouse") {
            controls.MoveMouse(main, int32_t(action.m_nX), int32_t(action.m_nY));
        } else if (action.m_verb == "mouse-button") {
            controls.SetMouseButton(EMouseButton(action.m_nButton), action.m_bDown);
        } else if (action.m_verb == "wheel") {
            controls.TurnWheel(int32_t(action.m_nX));
        } else if (action.m_verb == "text") {
            controls.TypeText(action.m_text);
        } else if (action.m_verb == "capture-sound") {
            // Without a sound output there is nothing to capture, which the
            // program may mean; a file that cannot be written is the script's fault.
            if (!controls.IsAudioOpen()) {
                std::fprintf(stderr, "quorvel host: could not write the sound capture %s: no sound output is open\n",
                             action.m_file.c_str());
            } else if (!WriteSoundCapture(controls, action.m_file, size_t(action.m_nX))) {
                std::fprintf(stderr, "quorvel host: could not write the sound capture %s; the run ends with status 2\n",
                             action.m_file.c_str());
                EndRun(2);
            }
        }
    }
}

}  // namespace host
