#pragma once
// What the DirectSound tests share, on the host and on the system: a plain
// window for the cooperative level, a DirectSound object, and its buffers.

#include "World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {

// What the platform under test does around each DirectSound test. The host's
// controls count the objects alive before it and prove that as many are left
// at its end, and show that the output is open at 44100 Hz; the system's
// sound device is taken as it is, and nothing counts its objects (0).
void BeginDirectSoundTest();
int CountDirectSoundObjects();
void ExpectAudioOpen();
void EndDirectSoundTest(int nLiveBefore);

class CDirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginDirectSoundTest();
        const std::string name = std::string("dsound-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr);
        m_nLiveBefore = CountDirectSoundObjects();
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
        ASSERT_EQ(m_pDS->SetCooperativeLevel(m_hWnd, DSSCL_NORMAL), DS_OK);
        ExpectAudioOpen();
    }
    void TearDown() override
    {
        if (m_pDS != nullptr)
            m_pDS->Release();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        EndDirectSoundTest(m_nLiveBefore);
    }

    IDirectSoundBuffer* CreateBuffer(int nChannels, DWORD dwRate, int nBits, const std::vector<BYTE>& samples,
                                     DWORD dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN)
    {
        return CreateBufferOn(m_pDS, nChannels, dwRate, nBits, samples, dwFlags);
    }
    // The same, made by another DirectSound object than the fixture's.
    static IDirectSoundBuffer* CreateBufferOn(IDirectSound* pDS, int nChannels, DWORD dwRate, int nBits,
                                              const std::vector<BYTE>& samples, DWORD dwFlags)
    {
        WAVEFORMATEX format;
        std::memset(&format, 0, sizeof format);
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = WORD(nChannels);
        format.nSamplesPerSec = dwRate;
        format.wBitsPerSample = WORD(nBits);
        format.nBlockAlign = WORD(nChannels * nBits / 8);
        format.nAvgBytesPerSec = dwRate * format.nBlockAlign;
        DSBUFFERDESC desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = dwFlags;
        desc.dwBufferBytes = DWORD(samples.size());
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* pBuffer = nullptr;
        EXPECT_EQ(pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
        if (pBuffer == nullptr)
            return nullptr;
        Fill(pBuffer, samples);
        return pBuffer;
    }
    static void Fill(IDirectSoundBuffer* pBuffer, const std::vector<BYTE>& samples)
    {
        void* pData = nullptr;
        DWORD dwBytes = 0;
        ASSERT_EQ(pBuffer->Lock(0, 0, &pData, &dwBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        ASSERT_EQ(dwBytes, samples.size());
        std::memcpy(pData, samples.data(), dwBytes);
        ASSERT_EQ(pBuffer->Unlock(pData, dwBytes, nullptr, 0), DS_OK);
    }
    static std::vector<BYTE> Bytes16(const std::vector<int16_t>& samples)
    {
        std::vector<BYTE> bytes(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    }

    HWND m_hWnd = nullptr;
    IDirectSound* m_pDS = nullptr;
    int m_nLiveBefore = 0;
};

}  // namespace test
