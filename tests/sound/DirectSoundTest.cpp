// DirectSound as a program sees it, below the framework, on the host and on
// the system: buffers, their controls, cursors, locks, duplicates, and the
// end of the DirectSound object. What the buffers play, which only the host's
// controls can hear, is in DirectSoundHostTest.cpp.

#include "DirectSoundTest.h"

#include "System.h"

#include <algorithm>

namespace {

class DirectSound : public test::CDirectSoundTest {};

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
    EXPECT_EQ(pControlled->Play(0, 0, 0), DS_OK);
    pControlled->Release();
}

TEST_F(DirectSound, TheCursorStaysInTheBufferAndALoopPlaysOnUntilStopped)
{
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16(std::vector<int16_t>(100, 1)));
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->SetCurrentPosition(20), DS_OK);
    // Wine takes a position past the end, the host refuses it.
    EXPECT_EQ(pBuffer->SetCurrentPosition(200), test::kOnWindows ? DS_OK : DSERR_INVALIDPARAM) << "past the end";
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD dwStatus = 0;
    ASSERT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    ASSERT_EQ(pBuffer->Stop(), DS_OK);
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    EXPECT_EQ(dwWrite, dwPlay) << "a stopped buffer is written at its cursor";
    pBuffer->Release();
}

TEST_F(DirectSound, TheRateNeedsItsControlAndKeepsToItsRange)
{
    IDirectSoundBuffer* pPlain = CreateBuffer(1, 22050, 16, Bytes16({100, 100}));
    ASSERT_NE(pPlain, nullptr);
    DWORD dwRate = 0;
    EXPECT_EQ(pPlain->SetFrequency(44100), DSERR_CONTROLUNAVAIL);
    // Wine tells the rate without the control, the host refuses as documented.
    EXPECT_EQ(pPlain->GetFrequency(&dwRate), test::kOnWindows ? DS_OK : DSERR_CONTROLUNAVAIL);
    pPlain->Release();

    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 22050, 16, Bytes16({100, 100}), DSBCAPS_CTRLFREQUENCY);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->GetFrequency(&dwRate), DS_OK);
    EXPECT_EQ(dwRate, 22050u) << "the samples' own rate";
    EXPECT_EQ(pBuffer->SetFrequency(44100), DS_OK);
    ASSERT_EQ(pBuffer->GetFrequency(&dwRate), DS_OK);
    EXPECT_EQ(dwRate, 44100u);
    EXPECT_EQ(pBuffer->SetFrequency(DSBFREQUENCY_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->SetFrequency(DSBFREQUENCY_MIN), DS_OK);
    EXPECT_EQ(pBuffer->SetFrequency(200000), DS_OK);
    EXPECT_EQ(pBuffer->SetFrequency(200001), DSERR_INVALIDPARAM);
    ASSERT_EQ(pBuffer->GetFrequency(&dwRate), DS_OK);
    EXPECT_EQ(dwRate, 200000u) << "a refused rate leaves the one before";
    EXPECT_EQ(pBuffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    ASSERT_EQ(pBuffer->GetFrequency(&dwRate), DS_OK);
    EXPECT_EQ(dwRate, 22050u) << "0 goes back to the samples' rate";
    pBuffer->Release();
}

// As a program streams: a looping buffer refilled behind its play cursor
// while it plays, each part locked from where the last one ended.
TEST_F(DirectSound, ALoopingBufferIsWrittenBehindItsCursorWhilePlaying)
{
    const DWORD dwSize = 44100 * 2;
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, std::vector<BYTE>(dwSize, 0),
                                               DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    EXPECT_LT(dwPlay, dwSize);
    EXPECT_LT(dwWrite, dwSize);
    // Everything from the write cursor round to the play cursor is free.
    const DWORD dwFree = (dwPlay + dwSize - dwWrite) % dwSize;
    ASSERT_GT(dwFree, 0u);
    void* pFirst = nullptr;
    void* pSecond = nullptr;
    DWORD dwFirst = 0;
    DWORD dwSecond = 0;
    ASSERT_EQ(pBuffer->Lock(dwWrite, dwFree, &pFirst, &dwFirst, &pSecond, &dwSecond, 0), DS_OK);
    EXPECT_EQ(dwFirst + dwSecond, dwFree);
    EXPECT_EQ(dwFirst, std::min(dwFree, dwSize - dwWrite)) << "the first part runs to the end";
    std::memset(pFirst, 0x11, dwFirst);
    if (pSecond != nullptr)
        std::memset(pSecond, 0x11, dwSecond);
    ASSERT_EQ(pBuffer->Unlock(pFirst, dwFirst, pSecond, dwSecond), DS_OK);
    DWORD dwStatus = 0;
    ASSERT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) << "written while it plays, it plays on";
    ASSERT_EQ(pBuffer->Stop(), DS_OK);
    pBuffer->Release();
}

TEST_F(DirectSound, ALockWrapsRoundTheEndAndADuplicateNeedsASource)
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
    ASSERT_EQ(pSource->Unlock(pData, dwBytes, pSecond, dwSecond), DS_OK);
    // Wine keeps no count of locks, and leaves the duplicate's place as it was
    // when there is no source.
    EXPECT_EQ(pSource->Unlock(pData, dwBytes, nullptr, 0), test::kOnWindows ? DS_OK : DSERR_INVALIDCALL)
        << "nothing left to unlock";
    pCopy->Release();
    IDirectSoundBuffer* pNone = pSource;
    EXPECT_EQ(m_pDS->DuplicateSoundBuffer(nullptr, &pNone), DSERR_INVALIDPARAM);
    EXPECT_EQ(pNone, test::kOnWindows ? pSource : nullptr);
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
    // Wine refuses a frame of the wrong size as a parameter, not as a format.
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr),
              test::kOnWindows ? DSERR_INVALIDPARAM : DSERR_BADFORMAT)
        << "a frame of two bytes";
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    desc.dwBufferBytes = 0;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_INVALIDPARAM) << "no bytes";
    desc.dwBufferBytes = 400;
    desc.dwSize = 36;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_INVALIDPARAM) << "this platform's size";
    desc.dwSize = sizeof desc;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    // Wine plays whatever the reserved argument holds, and before any
    // cooperative level is set; the host keeps to the documentation.
    EXPECT_EQ(pBuffer->Play(1, 0, 0), test::kOnWindows ? DS_OK : DSERR_INVALIDPARAM);
    pBuffer->Release();

    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    ASSERT_EQ(pOther->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    EXPECT_EQ(pBuffer->Play(0, 0, 0), test::kOnWindows ? DS_OK : DSERR_PRIOLEVELNEEDED) << "no cooperative level yet";
    pBuffer->Release();
    pOther->Release();
}

TEST_F(DirectSound, BuffersOutliveTheirDirectSoundObject)
{
    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    ASSERT_EQ(pOther->SetCooperativeLevel(m_hWnd, DSSCL_PRIORITY), DS_OK);
    IDirectSoundBuffer* pBuffer = CreateBufferOn(pOther, 1, 44100, 16, Bytes16({500, 500, 500, 500}), 0);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    pOther->Release();
    DWORD dwStatus = 1;
    if (test::kOnWindows) {
        // Wine's buffers keep their device: a looping buffer plays on after its
        // DirectSound object is released, and plays again when asked. The
        // host's buffers fall silent with their object.
        EXPECT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
        EXPECT_EQ(dwStatus, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
        EXPECT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    } else {
        EXPECT_EQ(pBuffer->Play(0, 0, 0), DSERR_NODRIVER);
        EXPECT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
        EXPECT_EQ(dwStatus, 0u);
    }
    pBuffer->Release();
}

}  // namespace
