// The secure C runtime calls as the host and the system give them. What the
// host's controls make fail is in SecureCrtHostTest.cpp.

#include "ScratchFolder.h"
#include "System.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

using test::Bytes;
using test::FileExists;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {

class SecureCrt : public ::testing::Test {
protected:
    test::CScratchFolder m_folder;
};

FILE* const g_pUntouched = reinterpret_cast<FILE*>(0x10);

TEST_F(SecureCrt, FopenSOpensAStreamAndSaysZero)
{
    WriteFileBytes("file", {'a', 'b', 'c'});
    FILE* pFile = g_pUntouched;
    ASSERT_EQ(fopen_s(&pFile, "file", "rb"), 0);
    ASSERT_NE(pFile, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(fread(bytes, 1, sizeof bytes, pFile), 3u);
    EXPECT_STREQ(bytes, "abc");
    fclose(pFile);

    ASSERT_EQ(fopen_s(&pFile, "file", "wb"), 0);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(fwrite("xy", 1, 2, pFile), 2u);
    fclose(pFile);
    EXPECT_EQ(ReadFileBytes("file"), Bytes({'x', 'y'}));
}

TEST_F(SecureCrt, FopenSFailsWithTheErrnoValueAndNoStream)
{
    std::filesystem::create_directory("folder");
    struct Case {
        const char* szName;
        const char* szMode;
        errno_t nError;
    };
    const Case cases[] = {
        {"missing", "rb", ENOENT}, {"nofolder/file", "wb", ENOENT},
        {"folder", "rb", EACCES},  // a folder is no stream on Windows
        {"folder", "wb", EACCES},  {nullptr, "rb", EINVAL},
        {"file", nullptr, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.szName ? c.szName : "(null)") << " " << (c.szMode ? c.szMode : "(null)"));
        FILE* pFile = g_pUntouched;
        EXPECT_EQ(fopen_s(&pFile, c.szName, c.szMode), c.nError);
        // The system's C runtime leaves the stream as it was when the name or
        // the mode is missing, as its documentation says; the host empties it.
        const bool bLeft = test::kOnWindows && (c.szName == nullptr || c.szMode == nullptr);
        EXPECT_EQ(pFile, bLeft ? g_pUntouched : nullptr);
    }
    EXPECT_FALSE(FileExists("file"));
    EXPECT_EQ(fopen_s(nullptr, "file", "wb"), EINVAL);
    EXPECT_FALSE(FileExists("file"));
}

// The Windows build's sprintf_s is mingw-w64's own, linked into the program,
// which writes as _vsnprintf does: a text that does not fit is cut to the
// size without a terminator, and one that fills the size exactly is taken
// whole without one. The documented sprintf_s, as the host's, leaves an
// empty text where the whole does not fit.
TEST_F(SecureCrt, SprintfSWritesWhatFitsAndNothingElse)
{
    struct Case {
        size_t nSize;
        const char* szText;
        int nResult;
        const char* szExpected;
        int nMingwResult;
    };
    const Case cases[] = {
        {16, "", 0, "", 0},          {16, "score", 5, "score", 5},
        {6, "score", 5, "score", 5},  // the terminator takes the last place
        {5, "score", -1, "", 5},     {1, "score", -1, "", -1},
        {1, "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.szText << "\" into " << c.nSize);
        char buffer[32];
        std::memset(buffer, '*', sizeof buffer);
        EXPECT_EQ(sprintf_s(buffer, c.nSize, "%s", c.szText), test::kOnWindows ? c.nMingwResult : c.nResult);
        if (test::kOnWindows) {
            const std::string text = std::string(c.szText) + '\0';
            const size_t nWritten = std::min(c.nSize, text.size());
            EXPECT_EQ(std::string(buffer, nWritten), text.substr(0, nWritten));
        } else {
            EXPECT_STREQ(buffer, c.szExpected);
        }
        // Nothing beyond the given size is touched.
        for (size_t i = c.nSize; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '*') << "at " << i;
    }
}

TEST_F(SecureCrt, SprintfSFormatsTheGamesRowsByteForByte)
{
    // "%2d位　%4d" in code page 932, as the ranking view formats its rows.
    const char szFormat[] = "%2d\x88\xCA\x81\x40%4d";
    struct Case {
        int nPlace;
        int nScore;
        const char* szExpected;
    };
    const Case cases[] = {
        {1, 1200,
         " 1\x88\xCA\x81\x40"
         "1200"},
        {10, 5, "10\x88\xCA\x81\x40   5"},
        {3, -1234, " 3\x88\xCA\x81\x40-1234"},
        {4, 123456,
         " 4\x88\xCA\x81\x40"
         "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nScore);
        char buffer[256];
        int nLength = sprintf_s(buffer, sizeof buffer, szFormat, c.nPlace, c.nScore);
        EXPECT_EQ(nLength, int(std::strlen(c.szExpected)));
        EXPECT_STREQ(buffer, c.szExpected);
    }
}

TEST_F(SecureCrt, SprintfSWithoutRoomOrFormatWritesNothingItCannot)
{
    char buffer[4] = {'*', '*', '*', '*'};
    EXPECT_EQ(sprintf_s(buffer, 0, "%d", 1), -1);
    EXPECT_EQ(buffer[0], '*');
    // mingw-w64's sprintf_s counts what it would write where there is no buffer.
    EXPECT_EQ(sprintf_s(nullptr, 4, "%d", 1), test::kOnWindows ? 1 : -1);
    EXPECT_EQ(sprintf_s(buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
