// fopen_s failing on demand, as only the host's controls make it.

#include "ScratchFolder.h"
#include "host/HostControl.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using test::Bytes;
using test::FileExists;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace headless = host::headless;

namespace {

class HostSecureCrt : public ::testing::Test {
protected:
    void TearDown() override { headless::ClearFailures(); }

    test::CScratchFolder m_folder;
};

FILE* const g_pUntouched = reinterpret_cast<FILE*>(0x10);

TEST_F(HostSecureCrt, FopenSFailsOnDemandWithoutTouchingTheFile)
{
    WriteFileBytes("file", {'o', 'l', 'd'});
    for (const char* szMode : {"rb", "wb"}) {
        SCOPED_TRACE(szMode);
        headless::FailNextCalls("fopen_s", 1);
        FILE* pFile = g_pUntouched;
        EXPECT_EQ(fopen_s(&pFile, "file", szMode), EACCES);
        EXPECT_EQ(pFile, nullptr);
        EXPECT_EQ(ReadFileBytes("file"), Bytes({'o', 'l', 'd'}));
    }
    headless::FailNextCalls("fopen_s", 1);
    FILE* pFile = nullptr;
    EXPECT_EQ(fopen_s(&pFile, "new", "wb"), EACCES);
    EXPECT_FALSE(FileExists("new"));
    ASSERT_EQ(fopen_s(&pFile, "new", "wb"), 0) << "only the next call fails";
    fclose(pFile);
}

// A FIFO or a socket holds no data of a program's: opening a FIFO would wait
// for its other end, so that a program reading one named as its file never
// went on. Each is refused at once, in every mode, and left as it is.
TEST_F(HostSecureCrt, FopenSRefusesANameThatIsNoFileAtOnce)
{
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    const int nSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(nSocket, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket");
    ASSERT_EQ(bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* szName : {"fifo", "socket"}) {
        for (const char* szMode : {"rb", "wb", "ab", "r+b"}) {
            SCOPED_TRACE(testing::Message() << szName << ", " << szMode);
            FILE* pFile = g_pUntouched;
            EXPECT_EQ(fopen_s(&pFile, szName, szMode), EACCES);
            EXPECT_EQ(pFile, nullptr);
        }
    }
    struct stat status;
    ASSERT_EQ(stat("fifo", &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    close(nSocket);
}

}  // namespace
