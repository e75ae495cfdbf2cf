#pragma once
// What the file call tests share, on the host and on the system: a scratch
// folder for each test, and the proof that no file stays open after it.

#include "ScratchFolder.h"
#include "platform.h"

#include <gtest/gtest.h>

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

    static HANDLE Open(const char* szName, DWORD dwAccess, DWORD dwDisposition)
    {
        return CreateFileA(szName, dwAccess, 0, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    CScratchFolder m_folder;
    size_t m_nDescriptors = 0;
};

}  // namespace test
