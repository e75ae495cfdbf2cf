// fopen_s failing on demand, as only the host's controls make it.

#include "ScratchFolder.h"
#include "host/HostControl.h"
#include "platform.h"

#include <gtest/gtest.h>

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

}  // namespace
