// The host's own settings of the environment, each read once per process:
// every case runs in a child process of its own that sets the value before
// the host first reads it, and is watched from outside.

#include "ScratchFolder.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

enum class EEnd { kExited, kStopped, kKilled };

const char* NameOf(EEnd end)
{
    return end == EEnd::kExited ? "exited" : end == EEnd::kStopped ? "stopped" : "killed";
}

struct SChild {
    EEnd end = EEnd::kExited;
    int nStatus = 0;
    std::string err;  // what it wrote on stderr
};

// Runs body in a child with the setting made and its stderr kept; a child
// that stops is killed, so no case can hang.
SChild RunChild(const std::string& name, const std::string& value, const std::function<void()>& body)
{
    const std::string errPath = std::filesystem::current_path().string() + "/child.err";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(name.c_str(), value.c_str(), 1);
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(126);
        body();
        _exit(0);
    }
    SChild child;
    waitpid(pid, &child.nStatus, WUNTRACED);
    if (WIFSTOPPED(child.nStatus)) {
        child.end = EEnd::kStopped;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    } else if (WIFSIGNALED(child.nStatus)) {
        child.end = EEnd::kKilled;
    }
    std::ifstream in(errPath);
    std::ostringstream text;
    text << in.rdbuf();
    child.err = text.str();
    return child;
}

int CountLines(const std::string& text)
{
    int nLines = 0;
    for (char c : text)
        nLines += c == '\n' ? 1 : 0;
    return nLines;
}

// Two file calls' worth: making a file and closing it, twice.
void MakeFilesTwice()
{
    for (int i = 0; i < 2; ++i) {
        HANDLE hFile = CreateFileA("made.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            _exit(3);
        CloseHandle(hFile);
    }
}

// Only 1 stops a process before its first file call, and only a count kills
// it after that many; any other value is said once on stderr to be not
// understood, and the process goes on as if it were unset.
TEST(HostSettings, CrashSettingsActOnlyOnTheValuesTheyDocument)
{
    struct SCase {
        const char* szName;
        const char* szValue;
        EEnd end;
        bool bSaid;
    };
    const SCase cases[] = {
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "1", EEnd::kStopped, false},
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "0", EEnd::kExited, false},
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "", EEnd::kExited, false},
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "no", EEnd::kExited, true},
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "yes", EEnd::kExited, true},
        {"QUORVEL_STOP_BEFORE_FILE_CALLS", "2", EEnd::kExited, true},
        {"QUORVEL_KILL_AFTER_FILE_CALLS", "1", EEnd::kKilled, false},
        {"QUORVEL_KILL_AFTER_FILE_CALLS", "", EEnd::kExited, false},
        {"QUORVEL_KILL_AFTER_FILE_CALLS", "two", EEnd::kExited, true},
        {"QUORVEL_KILL_AFTER_FILE_CALLS", "-3", EEnd::kExited, true},
        {"QUORVEL_KILL_AFTER_FILE_CALLS", "2x", EEnd::kExited, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.szName) + "=" + c.szValue);
        test::CScratchFolder folder;
        const SChild child = RunChild(c.szName, c.szValue, MakeFilesTwice);
        EXPECT_STREQ(NameOf(child.end), NameOf(c.end)) << "status " << child.nStatus << "; said: " << child.err;
        if (c.end == EEnd::kExited) {
            EXPECT_TRUE(WIFEXITED(child.nStatus) && WEXITSTATUS(child.nStatus) == 0) << "status " << child.nStatus;
        }
        if (c.bSaid) {
            EXPECT_EQ(CountLines(child.err), 1) << child.err;
            EXPECT_NE(child.err.find(std::string(c.szName) + "=" + c.szValue + " is not understood"), std::string::npos)
                << child.err;
        } else {
            EXPECT_EQ(child.err, "");
        }
    }
}

// Debug output sent where it cannot be written is said once on stderr to be
// lost, however often the program writes; a file that can be written gets it all.
TEST(HostSettings, DebugOutputThatCannotBeWrittenIsSaidOnce)
{
    test::CScratchFolder folder;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directory(here + "/folder");
    auto writeThrice = [] {
        for (int i = 0; i < 3; ++i)
            OutputDebugStringA("a line for the developer\n");
    };
    for (const std::string& sink : {here + "/folder", std::string("/dev/full"), here + "/missing/debug.txt"}) {
        SCOPED_TRACE(sink);
        const SChild child = RunChild("QUORVEL_DEBUG_OUTPUT", sink, writeThrice);
        EXPECT_TRUE(WIFEXITED(child.nStatus) && WEXITSTATUS(child.nStatus) == 0) << "status " << child.nStatus;
        EXPECT_EQ(CountLines(child.err), 1) << child.err;
        EXPECT_NE(child.err.find("QUORVEL_DEBUG_OUTPUT=" + sink + " cannot be written"), std::string::npos)
            << child.err;
    }

    const SChild child = RunChild("QUORVEL_DEBUG_OUTPUT", here + "/debug.txt", writeThrice);
    EXPECT_EQ(child.err, "");
    std::ifstream in(here + "/debug.txt");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "a line for the developer\na line for the developer\na line for the developer\n");
}

}  // namespace
