// The remembered window's file: where it is kept, its text read back, what
// is not such a file refused, its replacement whole, and which places lie
// on a screen.

#include "backend_interface/WindowState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using host::SRect;
using host::SWindowState;

// An environment variable set for one test, and given back after it.
class CSetting {
public:
    CSetting(const char* szName, const char* szValue) : m_name(szName)
    {
        // The old value is copied before the variable is changed, as the pointer from getenv may
        // no longer be valid after setenv or unsetenv.
        const char* szWas = std::getenv(szName);
        // Kept apart from the text because an unset variable and an empty one are different
        // states, and each has to be restored as it was.
        m_bWasSet = szWas != nullptr;
        m_was = szWas != nullptr ? szWas : "";
        // A null value stands for a variable that is not set at all.
        if (szValue != nullptr)
            setenv(szName, szValue, 1);
        else
            unsetenv(szName);
    }
    ~CSetting()
    {
        if (m_bWasSet)
            setenv(m_name.c_str(), m_was.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_was;
    bool m_bWasSet = false;
};

class WindowState : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/window-state-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a test reads it. Zero bytes in the string are written too.
    void Put(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }

    std::string m_folder;
};

SWindowState Full()
{
    // All the numbers differ, so two fields swapped in writing or reading would show; the negative
    // m_nX tests the sign.
    SWindowState state;
    state.m_nProgramWidth = 640;
    state.m_nProgramHeight = 480;
    state.m_nX = -12;
    state.m_nY = 300;
    state.m_nWidth = 1280;
    state.m_nHeight = 961;
    state.m_bFullScreen = true;
    return state;
}

TEST_F(WindowState, TheFileIsUnderXdgStateHomeOrElseTheHomesLocalState)
{
    {
        // Each block restores the environment at its end, so the next case does not see these
        // values.
        CSetting state("XDG_STATE_HOME", "/srv/state");
        CSetting home("HOME", "/home/player");
        EXPECT_EQ(host::WindowStatePath("vandrel"), "/srv/state/quorvel/vandrel");
    }
    {
        // A relative XDG_STATE_HOME is no setting, and an empty one neither.
        CSetting state("XDG_STATE_HOME", "state");
        CSetting home("HOME", "/home/player");
        EXPECT_EQ(host::WindowStatePath("vandrel"), "/home/player/.local/state/quorvel/vandrel");
    }
    {
        CSetting state("XDG_STATE_HOME", nullptr);
        CSetting home("HOME", nullptr);
        // With neither variable there is no place for the file, and the path is empty; reading and
        // writing both refuse an empty path.
        EXPECT_EQ(host::WindowStatePath("vandrel"), "");
    }
}

TEST_F(WindowState, TheProgramsNameIsAFileNameInTheFolder)
{
    // Bytes outside the accepted set become underscores one by one, so the two-byte é gives two. A
    // name starting with a dot gets an underscore in front: "../../etc/x" first becomes
    // ".._.._etc_x" and then "_.._.._etc_x". An empty or null name still yields a usable one.
    const struct {
        const char* m_szProgram;
        const char* m_szName;
    } cases[] = {
        {"vandrel", "vandrel"},
        {"my game-2.1_x", "my_game-2.1_x"},
        {"../../etc/x", "_.._.._etc_x"},
        {".hidden", "_.hidden"},
        {"", "_"},
        {nullptr, "_"},
        {"\xC3\xA9t\xC3\xA9", "__t__"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(host::WindowStateName(each.m_szProgram), each.m_szName)
            << (each.m_szProgram != nullptr ? each.m_szProgram : "null");
}

TEST_F(WindowState, IsKeptUnlessQuorvelScaleSetsAScale)
{
    const struct {
        const char* m_szScale;
        bool m_bKept;
    } cases[] = {{nullptr, true}, {"auto", true}, {"1", false}, {"3", false}, {"nonsense", true}};
    for (const auto& each : cases) {
        // Lives for one turn of the loop, so each case starts from the original setting.
        CSetting scale("QUORVEL_SCALE", each.m_szScale);
        EXPECT_EQ(host::IsWindowStateKept(), each.m_bKept) << (each.m_szScale != nullptr ? each.m_szScale : "unset");
    }
}

TEST_F(WindowState, WrittenAndReadBackWholeThroughFoldersItMakes)
{
    // Neither "state" nor "quorvel" exists yet in the new folder; writing has to create both.
    const std::string path = m_folder + "/state/quorvel/vandrel";
    ASSERT_TRUE(host::WriteWindowState(path, Full()));
    SWindowState read;
    ASSERT_TRUE(host::ReadWindowState(path, read));
    EXPECT_EQ(read.m_nProgramWidth, 640);
    EXPECT_EQ(read.m_nProgramHeight, 480);
    EXPECT_EQ(read.m_nX, -12);
    EXPECT_EQ(read.m_nY, 300);
    EXPECT_EQ(read.m_nWidth, 1280);
    EXPECT_EQ(read.m_nHeight, 961);
    EXPECT_TRUE(read.m_bFullScreen);
    // Replaced, not written into: the file is a new one, and nothing else is left.
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    SWindowState windowed = Full();
    windowed.m_bFullScreen = false;
    ASSERT_TRUE(host::WriteWindowState(path, windowed));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // Writing into the old file would have kept its inode. A new one means that a reader finds
    // either the old text or the new one, not a half-written mix.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Only the owner may read or write the file.
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    ASSERT_TRUE(host::ReadWindowState(path, read));
    EXPECT_FALSE(read.m_bFullScreen);
    // ls -A lists hidden names as well, so a temporary file left behind would be counted.
    EXPECT_EQ(std::system(("test $(ls -A '" + m_folder + "/state/quorvel' | wc -l) = 1").c_str()), 0);
}

TEST_F(WindowState, AFileThatIsNotOneIsIgnoredAndTheStateLeftAsItWas)
{
    const std::string good = host::FormatWindowState(Full());
    // Apart from the empty text and the garbage, each case spoils a valid text in one way: cut
    // short, a line too many, another version, a number too large, a third number, a window
    // smaller than the program, hexadecimal, a switch other than 0 or 1, a zero width, lines out
    // of order. The last has a zero byte inside, so its length of 77 is given; otherwise the
    // string would end there.
    const std::string cases[] = {
        "",
        "garbage\n",
        good.substr(0, good.size() / 2),
        good + "extra 1\n",
        "quorvel window state 2\n" + good.substr(good.find('\n') + 1),
        "quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 99999999999999999999 480\nfull-screen 0\n",
        "quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480 7\nfull-screen 0\n",
        "quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 320 240\nfull-screen 0\n",
        "quorvel window state 1\nprogram 640 480\nplace 0x10 0\nsize 640 480\nfull-screen 0\n",
        "quorvel window state 1\nprogram 640 480\nplace 0 0\nsize 640 480\nfull-screen 2\n",
        "quorvel window state 1\nprogram 0 480\nplace 0 0\nsize 640 480\nfull-screen 0\n",
        "quorvel window state 1\nplace 0 0\nprogram 640 480\nsize 640 480\nfull-screen 0\n",
        std::string("quorvel window state 1\nprogram 640\0 480\nplace 0 0\nsize 640 480\nfull-screen 0\n", 77),
    };
    for (const std::string& text : cases) {
        SWindowState state;
        // A marker that the texts do not contain: if it survives, the failed call wrote nothing
        // into the state.
        state.m_nX = 77;
        EXPECT_FALSE(host::ParseWindowState(text, state)) << text;
        EXPECT_EQ(state.m_nX, 77) << text;
        const std::string path = m_folder + "/damaged";
        // The same text goes through a file as well, since reading must refuse it just as parsing
        // does.
        Put(path, text);
        EXPECT_FALSE(host::ReadWindowState(path, state)) << text;
        EXPECT_EQ(state.m_nX, 77) << text;
    }
}

TEST_F(WindowState, WhatCannotBeReadOrWrittenIsAFailureNotAHang)
{
    SWindowState state;
    EXPECT_FALSE(host::ReadWindowState(m_folder + "/missing", state));
    EXPECT_FALSE(host::ReadWindowState(m_folder, state));
    EXPECT_FALSE(host::ReadWindowState("", state));
    // A fifo in its place would hold a reader that waits for a writer forever.
    const std::string fifo = m_folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(host::ReadWindowState(fifo, state));
    // Longer than any such file: not read whole.
    const std::string longFile = m_folder + "/long";
    // The file begins with a valid text, so its first lines give no reason to refuse it.
    Put(longFile, host::FormatWindowState(Full()) + std::string(8192, ' '));
    EXPECT_FALSE(host::ReadWindowState(longFile, state));
    // /dev/null is not a folder, so nothing can be created beneath it, not even by root.
    EXPECT_FALSE(host::WriteWindowState("/dev/null/no-window-state/quorvel/vandrel", Full()));
    EXPECT_FALSE(host::WriteWindowState("relative/vandrel", Full()));
    EXPECT_FALSE(host::WriteWindowState("", Full()));
    // A folder in the file's place stays, and nothing is left beside it
    // (the fifo, the long file and the folder are all there is).
    const std::string folder = m_folder + "/taken";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(host::WriteWindowState(folder, Full()));
    struct stat status;
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(std::system(("test $(ls -A '" + m_folder + "' | wc -l) = 3").c_str()), 0);
}

TEST_F(WindowState, APlaceIsOnAScreenWhereEnoughOfItShowsToTakeHoldOf)
{
    // The second screen lies to the right of the first and is taller. Right and bottom edges are
    // exclusive, so the first covers columns 0 to 1919.
    const std::vector<SRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3840, 2160}};
    // A window counts as on a screen when at least 32 by 32 pixels of it show there: 3840 - 3808 =
    // 32 is enough, 3840 - 3809 = 31 is not. The place below the first screen would lie inside a
    // box drawn around both screens, so each screen has to be tested by itself.
    const struct {
        SRect m_rc;
        bool m_bOn;
    } cases[] = {
        {{100, 100, 740, 580}, true},
        {{3000, 1500, 3640, 1980}, true},
        // Across both screens.
        {{1600, 900, 2240, 1380}, true},
        // 32 pixels showing at the right edge, and 31.
        {{3808, 100, 4448, 580}, true},
        {{3809, 100, 4449, 580}, false},
        {{-608, -448, 32, 32}, true},
        {{-609, -448, 31, 32}, false},
        // Below the first screen, beside the second: off both.
        {{100, 1200, 740, 1680}, false},
        {{20000, -20000, 20640, -19520}, false},
        // A window smaller than 32 pixels shows whole.
        {{10, 10, 20, 20}, true},
    };
    for (const auto& each : cases)
        EXPECT_EQ(host::IsOnAScreen(each.m_rc, screens), each.m_bOn)
            << each.m_rc.m_nLeft << "," << each.m_rc.m_nTop << " " << each.m_rc.GetWidth() << "x"
            << each.m_rc.GetHeight();
    // With no screens there is nothing to be on, whatever the place.
    EXPECT_FALSE(host::IsOnAScreen({0, 0, 640, 480}, {}));
}

}  // namespace
