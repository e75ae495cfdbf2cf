// The file calls of kernel32 failing on demand, as only the host's controls make them.

#include "FileApiTest.h"
#include "host/HostControl.h"

#include <functional>

using test::Bytes;
using test::g_old;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace headless = host::headless;

namespace {

class HostFileApi : public test::CFileApiTest {
protected:
    void TearDown() override
    {
        headless::ClearFailures();
        CFileApiTest::TearDown();
    }
};

// Each call fails on demand as it documents its failure, has no effect, and
// the one after it works again.
TEST_F(HostFileApi, EachCallFailsOnDemand)
{
    struct Case {
        const char* szCall;
        DWORD dwLastError;
        // Makes the call on the files "file" (holding "old") and "spare", and
        // reports whether it succeeded.
        std::function<bool()> call;
        Bytes fileAfterSuccess;
    };
    const Case cases[] = {
        {"CreateFileA",
         ERROR_ACCESS_DENIED,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
             return hFile != INVALID_HANDLE_VALUE && CloseHandle(hFile);
         },
         {}},
        {"WriteFile",
         ERROR_DISK_FULL,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, OPEN_EXISTING);
             DWORD dwWritten = 12345;
             bool bWritten = WriteFile(hFile, "new", 3, &dwWritten, nullptr) && dwWritten == 3;
             DWORD dwError = GetLastError();
             CloseHandle(hFile);
             SetLastError(dwError);
             return bWritten;
         },
         {'n', 'e', 'w'}},
        {"FlushFileBuffers", ERROR_IO_DEVICE,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, OPEN_EXISTING);
             bool bFlushed = FlushFileBuffers(hFile);
             DWORD dwError = GetLastError();
             CloseHandle(hFile);
             SetLastError(dwError);
             return bFlushed;
         },
         g_old},
        {"CloseHandle", ERROR_IO_DEVICE,
         [] {
             HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING);
             return CloseHandle(hFile) != FALSE;
         },
         g_old},
        {"MoveFileExA",
         ERROR_ACCESS_DENIED,
         [] { return MoveFileExA("spare", "file", MOVEFILE_REPLACE_EXISTING) != FALSE; },
         {'s', 'p', 'a', 'r', 'e'}},
        {"DeleteFileA", ERROR_ACCESS_DENIED, [] { return DeleteFileA("spare") != FALSE; }, g_old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        for (bool bFail : {true, false}) {
            WriteFileBytes("file", g_old);
            WriteFileBytes("spare", {'s', 'p', 'a', 'r', 'e'});
            if (bFail)
                headless::FailNextCalls(c.szCall, 1);
            SetLastError(ERROR_SUCCESS);
            bool bSucceeded = c.call();
            EXPECT_EQ(bSucceeded, !bFail);
            if (bFail) {
                EXPECT_EQ(GetLastError(), c.dwLastError);
                EXPECT_EQ(ReadFileBytes("file"), g_old);
                EXPECT_EQ(ReadFileBytes("spare"), Bytes({'s', 'p', 'a', 'r', 'e'}));
            } else {
                EXPECT_EQ(ReadFileBytes("file"), c.fileAfterSuccess);
            }
        }
    }
}

}  // namespace
