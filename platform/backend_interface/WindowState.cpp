// The remembered window: its file's place, text and safe replacement.

#include "WindowState.h"

#include "PictureFit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

// Larger than any screen; a file that says more is not one the host wrote.
constexpr int32_t kLargestSide = 32768;
// In bytes. ReadWindowState holds both the size fstat reports and the text gathered so far to it,
// so a file that grows while it is read is refused too.
constexpr long kLargestFile = 4096;
// FormatWindowState writes this line and ParseWindowState wants it back exactly; changing it makes
// every file saved before unreadable.
const char kFirstLine[] = "quorvel window state 1";
// A window less of which shows on a screen is one the player cannot take hold of.
constexpr int32_t kLeastShown = 32;

// Makes the folders above the last slash, outermost first: for /a/b/c it tries /a, then /a/b, and
// leaves c alone. The search starts at 1 to pass over the root's slash, so the path must be
// absolute, which WriteWindowState checks first.
bool MakeFolders(const std::string& path)
{
    for (size_t nAt = path.find('/', 1); nAt != std::string::npos; nAt = path.find('/', nAt + 1)) {
        const std::string folder = path.substr(0, nAt);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir gives EEXIST for a plain file of that name as well, so the innermost folder is looked
    // at itself.
    struct stat status;
    return stat(path.substr(0, path.rfind('/')).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// write may take fewer bytes than it is given, so each turn goes on from nDone; a result of 0
// counts as failure, or the loop might never end.
bool WriteAll(int nFile, const std::string& text)
{
    size_t nDone = 0;
    while (nDone < text.size()) {
        const ssize_t nWritten = write(nFile, text.data() + nDone, text.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += size_t(nWritten);
    }
    return true;
}

}  // namespace

// An unset variable, a value ParseDisplayScale refuses and a scale of 0 all leave remembering on.
bool IsWindowStateKept()
{
    const char* szScale = std::getenv("QUORVEL_SCALE");
    int32_t nScale = 0;
    return szScale == nullptr || !ParseDisplayScale(szScale, nScale) || nScale == 0;
}

// Works byte by byte: "a b/c.exe" becomes "a_b_c.exe", ".." becomes "_..", and null or an empty
// name becomes "_".
std::string WindowStateName(const char* szProgram)
{
    std::string name = szProgram != nullptr ? szProgram : "";
    for (char& c : name) {
        const bool bKept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!bKept)
            c = '_';
    }
    // Neither the folder itself nor the one above it, nor hidden.
    if (name.empty() || name[0] == '.')
        name = "_" + name;
    return name;
}

std::string WindowStatePath(const std::string& name)
{
    // A relative XDG_STATE_HOME is not one, as the XDG rules say.
    const char* szState = std::getenv("XDG_STATE_HOME");
    if (szState != nullptr && szState[0] == '/')
        return std::string(szState) + "/quorvel/" + name;
    const char* szHome = std::getenv("HOME");
    if (szHome != nullptr && szHome[0] == '/')
        return std::string(szHome) + "/.local/state/quorvel/" + name;
    // ReadWindowState and WriteWindowState both answer an empty path with false.
    return std::string();
}

// ParseWindowState takes these lines by key and in this order, so the two must change together.
std::string FormatWindowState(const SWindowState& state)
{
    std::ostringstream text;
    text << kFirstLine << "\n"
         << "program " << state.m_nProgramWidth << " " << state.m_nProgramHeight << "\n"
         << "place " << state.m_nX << " " << state.m_nY << "\n"
         << "size " << state.m_nWidth << " " << state.m_nHeight << "\n"
         << "full-screen " << (state.m_bFullScreen ? 1 : 0) << "\n";
    return text.str();
}

bool ParseWindowState(const std::string& text, SWindowState& state)
{
    std::istringstream lines(text);
    std::string line;
    // Only the host's own words: a byte that ends a C string would end a
    // number early and let what follows through.
    if (text.find('\0') != std::string::npos || !std::getline(lines, line) || line != kFirstLine)
        return false;
    // Filled line by line and copied to the caller's state only after the last check, which keeps
    // that state untouched on failure.
    SWindowState read;
    // Each key once, in its order, with its whole numbers and nothing else.
    auto take = [&lines](const char* szKey, long nLow, long nHigh, int nCount, long* pValues) {
        std::string entry;
        if (!std::getline(lines, entry))
            return false;
        std::istringstream words(entry);
        std::string key;
        if (!(words >> key) || key != szKey)
            return false;
        for (int i = 0; i < nCount; ++i) {
            std::string word;
            if (!(words >> word))
                return false;
            char* pEnd = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older error
            // would refuse a good number.
            errno = 0;
            pValues[i] = std::strtol(word.c_str(), &pEnd, 10);
            // The whole word must be the number: "640x" stops at the x and is refused.
            if (*pEnd != '\0' || errno != 0 || pValues[i] < nLow || pValues[i] > nHigh)
                return false;
        }
        std::string rest;
        return !(words >> rest);
    };
    // Kept as long until take has checked the range, so that the narrowing to int32_t loses
    // nothing.
    long values[2] = {};
    if (!take("program", 1, kLargestSide, 2, values))
        return false;
    read.m_nProgramWidth = int32_t(values[0]);
    read.m_nProgramHeight = int32_t(values[1]);
    if (!take("place", -kLargestSide, kLargestSide, 2, values))
        return false;
    read.m_nX = int32_t(values[0]);
    read.m_nY = int32_t(values[1]);
    if (!take("size", 1, kLargestSide, 2, values))
        return false;
    read.m_nWidth = int32_t(values[0]);
    read.m_nHeight = int32_t(values[1]);
    if (!take("full-screen", 0, 1, 1, values))
        return false;
    read.m_bFullScreen = values[0] == 1;
    // The newline that ends the last entry starts no further line, but anything after it does and
    // is refused. So is a client area smaller than the program's own on either axis, such as 639 x
    // 480 for 640 x 480.
    if (std::getline(lines, line) || read.m_nWidth < read.m_nProgramWidth || read.m_nHeight < read.m_nProgramHeight)
        return false;
    state = read;
    return true;
}

bool ReadWindowState(const std::string& path, SWindowState& state)
{
    if (path.empty())
        return false;
    // A folder, a device or a fifo in its place is not read: it could hold
    // the program up or never end.
    const int nFile = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFile < 0)
        return false;
    struct stat status;
    std::string text;
    // Asked of the open descriptor, not the path, so the file checked is the file read.
    bool bRead = fstat(nFile, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestFile;
    while (bRead) {
        char buffer[512];
        const ssize_t nGot = read(nFile, buffer, sizeof buffer);
        if (nGot < 0 && errno == EINTR)
            continue;
        if (nGot <= 0) {
            // 0 is the end of the file, the one way out of the loop that leaves bRead true.
            bRead = nGot == 0;
            break;
        }
        text.append(buffer, size_t(nGot));
        bRead = long(text.size()) <= kLargestFile;
    }
    close(nFile);
    return bRead && ParseWindowState(text, state);
}

bool WriteWindowState(const std::string& path, const SWindowState& state)
{
    if (path.empty() || path[0] != '/' || !MakeFolders(path))
        return false;
    // In the same folder as the file it replaces, since rename cannot cross file systems; the
    // process id keeps two running programs from sharing one.
    const std::string temporary = path + ".new." + std::to_string(long(getpid()));
    const int nFile = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (nFile < 0)
        return false;
    // The data is flushed before the rename, so that the final name is not given to contents still
    // unwritten.
    const bool bWritten = WriteAll(nFile, FormatWindowState(state)) && fsync(nFile) == 0;
    // Closed on its own line so that a failed write still frees the descriptor; an error reported
    // only here also stops the rename.
    const bool bClosed = close(nFile) == 0;
    if (!bWritten || !bClosed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Each screen is measured by itself: a client area showing 20 columns on each of two screens is on
// neither.
bool IsOnAScreen(const SRect& rcClient, const std::vector<SRect>& screens)
{
    const int32_t nWide = std::min(kLeastShown, rcClient.GetWidth());
    const int32_t nHigh = std::min(kLeastShown, rcClient.GetHeight());
    for (const SRect& screen : screens) {
        // Negative where the two lie apart. A client area from 1900 to 2540 on a screen from 0 to
        // 1920 gives 20, short of 32.
        const int32_t nAcross = std::min(rcClient.m_nRight, screen.m_nRight) -
                                std::max(rcClient.m_nLeft, screen.m_nLeft);
        const int32_t nDown = std::min(rcClient.m_nBottom, screen.m_nBottom) - std::max(rcClient.m_nTop, screen.m_nTop);
        // An empty client area would need an overlap of only 0, so it is ruled out here.
        if (nAcross >= nWide && nDown >= nHigh && nWide > 0 && nHigh > 0)
            return true;
    }
    return false;
}

}  // namespace host
