#pragma once
// What the file call tests share, on the host and on the system: a scratch
// folder for each test, and the proof that no file stays open after it.

#include "ScratchFolder.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test {

const Bytes g_old = {'o', 'l', 'd'};

class CFileApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nDescriptors = CountOpenDescriptors();
        SetLastError(ERROR_SUCCESS);
    }
    void TearDown() override { EXPECT_EQ(CountOpenDescriptors(), m_nDescriptors) << "a file stayed open"; }

    static HANDLE Open(const char* szName, DWORD dwAccess, DWORD dwDisposition, DWORD dwShare = 0)
    {
        return CreateFileA(szName, dwAccess, dwShare, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // A handle that lets every other handle of the file read, write and delete it.
    static HANDLE OpenShared(const char* szName, DWORD dwAccess)
    {
        return Open(szName, dwAccess, OPEN_ALWAYS, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    }
    // Locks or unlocks a range that starts at nOffset, as LockFileEx's flags say.
    static bool Lock(HANDLE hFile, DWORD dwFlags, uint64_t nOffset, uint64_t nLength)
    {
        OVERLAPPED at = {};
        at.Offset = DWORD(nOffset);
        at.OffsetHigh = DWORD(nOffset >> 32);
        return LockFileEx(hFile, dwFlags, 0, DWORD(nLength), DWORD(nLength >> 32), &at) != FALSE;
    }
    static bool Unlock(HANDLE hFile, uint64_t nOffset, uint64_t nLength)
    {
        OVERLAPPED at = {};
        at.Offset = DWORD(nOffset);
        at.OffsetHigh = DWORD(nOffset >> 32);
        return UnlockFileEx(hFile, 0, DWORD(nLength), DWORD(nLength >> 32), &at) != FALSE;
    }

    CScratchFolder m_folder;
    size_t m_nDescriptors = 0;
};

}  // namespace test
