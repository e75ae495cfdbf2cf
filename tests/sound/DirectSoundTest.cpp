// The host's DirectSound as a program sees it, below the framework: buffers
// of every PCM format mixed at the output's rate, their controls, positions,
// duplicates and the end of the DirectSound object.

#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace headless = host::headless;

namespace {

class DirectSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        const std::string name = std::string("dsound-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_hWnd = test::CreatePlainWindow(name.c_str());
        ASSERT_NE(m_hWnd, nullptr);
        m_nLiveBefore = host::GetLiveDirectSoundObjects();
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
        ASSERT_EQ(m_pDS->SetCooperativeLevel(m_hWnd, DSSCL_NORMAL), DS_OK);
        ASSERT_TRUE(headless::IsAudioOpen());
        EXPECT_EQ(headless::GetAudioRate(), 44100u);
    }
    void TearDown() override
    {
        if (m_pDS != nullptr)
            m_pDS->Release();
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        EXPECT_EQ(host::GetLiveDirectSoundObjects(), m_nLiveBefore);
        headless::ClearFailures();
    }

    IDirectSoundBuffer* CreateBuffer(int nChannels, DWORD dwRate, int nBits, const std::vector<BYTE>& samples,
                                     DWORD dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN)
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
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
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

TEST_F(DirectSound, EightBitMonoAtHalfTheRateIsWidenedAndInterpolated)
{
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 22050, 8, {128, 192, 64, 128});
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(10);
    // 128 is silence; each step of the byte is 256; every other frame lies halfway.
    const int expected[] = {0, 8192, 16384, 0, -16384, -8192, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(mix[2 * i], expected[i]) << "frame " << i;
        EXPECT_EQ(mix[2 * i + 1], expected[i]) << "frame " << i;
    }
    DWORD dwStatus = 1;
    EXPECT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, 0u) << "played once to its end";
    pBuffer->Release();
}

TEST_F(DirectSound, StereoKeepsItsSidesAndVoicesAddUpToTheLimit)
{
    IDirectSoundBuffer* pStereo = CreateBuffer(2, 44100, 16, Bytes16({1000, -2000, 30000, -30000}));
    IDirectSoundBuffer* pMono = CreateBuffer(1, 44100, 16, Bytes16({5, 10000}));
    ASSERT_NE(pStereo, nullptr);
    ASSERT_NE(pMono, nullptr);
    ASSERT_EQ(pStereo->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(pMono->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(3);
    EXPECT_EQ(mix[0], 1005);
    EXPECT_EQ(mix[1], -1995);
    EXPECT_EQ(mix[2], 32767) << "clipped";
    EXPECT_EQ(mix[3], -20000);
    EXPECT_EQ(mix[4], 0);
    EXPECT_EQ(mix[5], 0);
    pStereo->Release();
    pMono->Release();
}

TEST_F(DirectSound, VolumeAndPanNeedTheirControls)
{
    IDirectSoundBuffer* pPlain = CreateBuffer(1, 44100, 16, Bytes16({100, 100}), DSBCAPS_GLOBALFOCUS);
    ASSERT_NE(pPlain, nullptr);
    LONG lValue = 0;
    EXPECT_EQ(pPlain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(pPlain->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(pPlain->GetVolume(&lValue), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(pPlain->GetPan(&lValue), DSERR_CONTROLUNAVAIL);
    pPlain->Release();

    IDirectSoundBuffer* pControlled = CreateBuffer(1, 44100, 16, Bytes16({20000, 20000}));
    ASSERT_NE(pControlled, nullptr);
    EXPECT_EQ(pControlled->SetVolume(DSBVOLUME_MIN), DS_OK);
    EXPECT_EQ(pControlled->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pControlled->GetVolume(&lValue), DS_OK);
    EXPECT_EQ(lValue, DSBVOLUME_MIN);
    EXPECT_EQ(pControlled->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    ASSERT_EQ(pControlled->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(2);
    EXPECT_EQ(mix[0], 0) << "-100 dB is silence";
    pControlled->Release();
}

TEST_F(DirectSound, ThePlayCursorMovesWithTheOutputAndLoopsWrap)
{
    std::vector<int16_t> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[i] = int16_t(i + 1);
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16(samples));
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->SetCurrentPosition(20), DS_OK);
    EXPECT_EQ(pBuffer->SetCurrentPosition(200), DSERR_INVALIDPARAM) << "past the end";
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD dwStatus = 0;
    ASSERT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    std::vector<int16_t> mix = headless::RenderAudio(30);
    EXPECT_EQ(mix[0], 11) << "byte 20 is sample 10";
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    EXPECT_EQ(dwPlay, 80u);
    EXPECT_NE(dwWrite, dwPlay) << "a playing buffer is written ahead of its cursor";
    mix = headless::RenderAudio(100);
    EXPECT_EQ(mix[2 * 59], 100) << "the last sample";
    EXPECT_EQ(mix[2 * 60], 1) << "and round to the first";
    ASSERT_EQ(pBuffer->Stop(), DS_OK);
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    EXPECT_EQ(dwPlay, 80u) << "stopping keeps the place";
    EXPECT_EQ(dwWrite, dwPlay);
    pBuffer->Release();
}

TEST_F(DirectSound, LockedSamplesWaitAndADuplicateSharesThem)
{
    IDirectSoundBuffer* pSource = CreateBuffer(1, 44100, 16, Bytes16({7, 7, 7, 7}));
    ASSERT_NE(pSource, nullptr);
    IDirectSoundBuffer* pCopy = nullptr;
    ASSERT_EQ(m_pDS->DuplicateSoundBuffer(pSource, &pCopy), DS_OK);
    ASSERT_NE(pCopy, nullptr);
    void* pData = nullptr;
    DWORD dwBytes = 0;
    void* pSecond = &pSecond;
    DWORD dwSecond = 99;
    ASSERT_EQ(pSource->Lock(6, 4, &pData, &dwBytes, &pSecond, &dwSecond, 0), DS_OK);
    EXPECT_EQ(dwBytes, 2u) << "to the end";
    EXPECT_EQ(dwSecond, 2u) << "and on from the start";
    ASSERT_NE(pSecond, nullptr);
    const int16_t nNew = -3;
    std::memcpy(pData, &nNew, 2);
    std::memcpy(pSecond, &nNew, 2);
    ASSERT_EQ(pCopy->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(headless::RenderAudio(2)[0], 0) << "not played while being written";
    ASSERT_EQ(pSource->Unlock(pData, dwBytes, pSecond, dwSecond), DS_OK);
    EXPECT_EQ(pSource->Unlock(pData, dwBytes, nullptr, 0), DSERR_INVALIDCALL) << "nothing left to unlock";
    const std::vector<int16_t> mix = headless::RenderAudio(5);
    EXPECT_EQ(mix[0], -3) << "the duplicate plays what was written into its source";
    EXPECT_EQ(mix[2], 7);
    EXPECT_EQ(mix[4], 7);
    EXPECT_EQ(mix[6], -3);
    EXPECT_EQ(mix[8], 0);
    pCopy->Release();
    IDirectSoundBuffer* pNone = pSource;
    EXPECT_EQ(m_pDS->DuplicateSoundBuffer(nullptr, &pNone), DSERR_INVALIDPARAM);
    EXPECT_EQ(pNone, nullptr);
    pSource->Release();
}

TEST_F(DirectSound, BuffersRefuseWhatTheyCannotBe)
{
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 88200;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 400;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* pBuffer = nullptr;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_BADFORMAT) << "a frame of two bytes";
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    desc.dwBufferBytes = 0;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_INVALIDPARAM) << "no bytes";
    desc.dwBufferBytes = 400;
    desc.dwSize = 36;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_INVALIDPARAM) << "this platform's size";
    desc.dwSize = sizeof desc;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    EXPECT_EQ(pBuffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    pBuffer->Release();

    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    ASSERT_EQ(pOther->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    EXPECT_EQ(pBuffer->Play(0, 0, 0), DSERR_PRIOLEVELNEEDED) << "no cooperative level yet";
    pBuffer->Release();
    pOther->Release();
}

TEST_F(DirectSound, BuffersOutliveTheirDirectSoundObjectSilently)
{
    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    ASSERT_EQ(pOther->SetCooperativeLevel(m_hWnd, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 8;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* pBuffer = nullptr;
    ASSERT_EQ(pOther->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    Fill(pBuffer, Bytes16({500, 500, 500, 500}));
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(headless::RenderAudio(1)[0], 500);
    const int nLive = host::GetLiveDirectSoundObjects();
    pOther->Release();
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive - 1);
    EXPECT_EQ(headless::RenderAudio(1)[0], 0) << "its buffers fall silent";
    EXPECT_EQ(pBuffer->Play(0, 0, 0), DSERR_NODRIVER);
    DWORD dwStatus = 1;
    EXPECT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, 0u);
    pBuffer->Release();
}

TEST_F(DirectSound, TheOutputClosesWithTheLastDirectSoundObject)
{
    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    pOther->Release();
    EXPECT_TRUE(headless::IsAudioOpen()) << "the fixture's object still holds it";
    headless::FailNextCalls("DirectSoundCreate", 1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(pOther, nullptr);
    if (m_nLiveBefore == 0) {
        m_pDS->Release();
        m_pDS = nullptr;
        EXPECT_FALSE(headless::IsAudioOpen());
        EXPECT_TRUE(headless::RenderAudio(10).empty());
    }
}

}  // namespace
