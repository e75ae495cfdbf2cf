// DirectSound below the framework as only the host's controls show it: what
// its buffers play, mixed at the output's rate, and the output itself.

#include "DirectSoundTest.h"
#include "host/HostControl.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace headless = host::headless;

namespace test {

// Checks DirectSound by what it would send to the output: a case fills a buffer, plays it, and
// asks headless::RenderAudio for a number of frames. The mix comes back as left and right samples
// in turn, so frame i is mix[2 * i] and mix[2 * i + 1]. Rendering is also what moves the play
// cursors, so positions can be compared exactly and no case has to wait for a clock. The functions
// ahead of the cases check the headless backend, clear failures set up for calls, and compare the
// count of live objects with an earlier one.
void BeginDirectSoundTest()
{
    ASSERT_TRUE(headless::IsActive());
    headless::ClearFailures();
}

int CountDirectSoundObjects()
{
    return host::GetLiveDirectSoundObjects();
}

// The sample values expected below rest on an output of 44100 frames a second; at another rate the
// buffers would be resampled and the numbers would differ.
void ExpectAudioOpen()
{
    ASSERT_TRUE(headless::IsAudioOpen());
    EXPECT_EQ(headless::GetAudioRate(), 44100u);
}

// Expects the count of live objects to be back at nLiveBefore, so a buffer that a case did not
// release fails here. Failures still waiting for a call are dropped so they don't reach the next
// test.
void EndDirectSoundTest(int nLiveBefore)
{
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLiveBefore);
    headless::ClearFailures();
}

}  // namespace test

namespace {

class HostDirectSound : public test::CDirectSoundTest {};

// The four bytes widen to 0, 16384, -16384 and 0: 192 is (192 - 128) * 256. At half the output's
// rate each sample covers two frames, the second halfway to the next sample, such as 8192 between
// 0 and 16384. The four samples fill frames 0 to 7, and the last two frames are silence after the
// end. Mono goes to both sides.
TEST_F(HostDirectSound, EightBitMonoAtHalfTheRateIsWidenedAndInterpolated)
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
    // Starts as 1 so that the 0 expected below must have been written by the call.
    DWORD dwStatus = 1;
    EXPECT_EQ(pBuffer->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, 0u) << "played once to its end";
    pBuffer->Release();
}

// The mono voice is added to both sides: 1000 + 5 and -2000 + 5 in the first frame. In the second,
// 30000 + 10000 passes the 16-bit limit and stops at 32767 instead of wrapping to a negative
// value, while -30000 + 10000 fits. Both buffers have ended by the third frame.
TEST_F(HostDirectSound, StereoKeepsItsSidesAndVoicesAddUpToTheLimit)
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

// DirectSound counts volume in hundredths of a decibel, so DSBVOLUME_MIN, -10000, is -100 dB, a
// factor of 0.00001: 20000 would come to 0.2, which is 0 as a sample.
TEST_F(HostDirectSound, TheLowestVolumeIsSilence)
{
    IDirectSoundBuffer* pControlled = CreateBuffer(1, 44100, 16, Bytes16({20000, 20000}));
    ASSERT_NE(pControlled, nullptr);
    ASSERT_EQ(pControlled->SetVolume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(pControlled->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(2);
    EXPECT_EQ(mix[0], 0) << "-100 dB is silence";
    pControlled->Release();
}

TEST_F(HostDirectSound, ThePlayCursorMovesWithTheOutputAndLoopsWrap)
{
    // Sample i holds i + 1, so a value in the mix tells which sample was played, and 0 can only be
    // silence.
    std::vector<int16_t> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[i] = int16_t(i + 1);
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16(samples));
    ASSERT_NE(pBuffer, nullptr);
    // Positions are in bytes, and a 16-bit mono frame is 2 bytes: 20 is sample 10, which holds 11.
    ASSERT_EQ(pBuffer->SetCurrentPosition(20), DS_OK);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> mix = headless::RenderAudio(30);
    EXPECT_EQ(mix[0], 11) << "byte 20 is sample 10";
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    // From byte 20, 30 frames of 2 bytes each move the cursor on by 60.
    EXPECT_EQ(dwPlay, 80u);
    EXPECT_NE(dwWrite, dwPlay) << "a playing buffer is written ahead of its cursor";
    // Starts at sample 40, so frame 59 is sample 99, the last, and frame 60 is sample 0 again. The
    // 100 frames are one whole lap of the buffer, which is why the cursor stands at 80 again
    // afterwards.
    mix = headless::RenderAudio(100);
    EXPECT_EQ(mix[2 * 59], 100) << "the last sample";
    EXPECT_EQ(mix[2 * 60], 1) << "and round to the first";
    ASSERT_EQ(pBuffer->Stop(), DS_OK);
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    EXPECT_EQ(dwPlay, 80u) << "stopping keeps the place";
    pBuffer->Release();
}

TEST_F(HostDirectSound, LockedSamplesWaitAndADuplicateSharesThem)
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
    // The buffer is 8 bytes long, so 4 bytes from byte 6 come in two parts: bytes 6 and 7, then
    // bytes 0 and 1. Those are the last sample and the first, and both become -3.
    ASSERT_EQ(pSource->Lock(6, 4, &pData, &dwBytes, &pSecond, &dwSecond, 0), DS_OK);
    ASSERT_NE(pSecond, nullptr);
    const int16_t nNew = -3;
    std::memcpy(pData, &nNew, 2);
    std::memcpy(pSecond, &nNew, 2);
    ASSERT_EQ(pCopy->Play(0, 0, 0), DS_OK);
    // The lock is on the source, yet it holds back the duplicate, as they share the samples. The
    // duplicate's cursor doesn't move on meanwhile: after the unlock it still starts at its first
    // sample.
    EXPECT_EQ(headless::RenderAudio(2)[0], 0) << "not played while being written";
    ASSERT_EQ(pSource->Unlock(pData, dwBytes, pSecond, dwSecond), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(5);
    EXPECT_EQ(mix[0], -3) << "the duplicate plays what was written into its source";
    EXPECT_EQ(mix[2], 7);
    EXPECT_EQ(mix[4], 7);
    EXPECT_EQ(mix[6], -3);
    // The fifth frame lies past the four samples of a buffer that does not loop.
    EXPECT_EQ(mix[8], 0);
    pCopy->Release();
    pSource->Release();
}

// What a stream relies on: samples written behind the play cursor of a
// looping buffer play on its next lap, and those ahead of it play as they were.
TEST_F(HostDirectSound, ALoopingBufferRefilledBehindItsCursorPlaysTheNewSamplesNextLap)
{
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16(std::vector<int16_t>(1000, 1)));
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 600 frames of 2 bytes each put the cursor at byte 1200 of 2000, with samples 0 to 599 behind
    // it.
    headless::RenderAudio(600);
    DWORD dwPlay = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, nullptr), DS_OK);
    ASSERT_EQ(dwPlay, 1200u);
    void* pFirst = nullptr;
    DWORD dwFirst = 0;
    // The part from 0 to the cursor does not wrap, so no second pointer or size is asked for.
    ASSERT_EQ(pBuffer->Lock(0, dwPlay, &pFirst, &dwFirst, nullptr, nullptr, 0), DS_OK);
    const std::vector<int16_t> fresh(600, 2);
    std::memcpy(pFirst, fresh.data(), dwFirst);
    ASSERT_EQ(pBuffer->Unlock(pFirst, dwFirst, nullptr, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(1000);
    // The cursor has 400 old samples left before the end, from 600 to 999; then it wraps to the
    // 600 new ones.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(mix[2 * i], i < 400 ? 1 : 2) << "frame " << i;
    pBuffer->Release();
}

// As on Windows, a buffer locked behind its play cursor plays on while the
// program writes there; only mixing that would read the locked part waits.
TEST_F(HostDirectSound, ALockBehindThePlayCursorLeavesTheBufferPlaying)
{
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16(std::vector<int16_t>(1000, 1)));
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    headless::RenderAudio(600);
    void* pFirst = nullptr;
    DWORD dwFirst = 0;
    ASSERT_EQ(pBuffer->Lock(0, 1200, &pFirst, &dwFirst, nullptr, nullptr, 0), DS_OK);
    // Plays samples 600 to 899, none of them in the locked bytes 0 to 1199.
    const std::vector<int16_t> ahead = headless::RenderAudio(300);
    for (size_t i = 0; i < 300; ++i)
        ASSERT_EQ(ahead[2 * i], 1) << "frame " << i << " plays on";
    // From sample 900, 200 frames would play the last 100 samples and then wrap into the locked
    // part. The request as a whole gives silence, including the 100 frames that could have been
    // read.
    const std::vector<int16_t> intoTheLock = headless::RenderAudio(200);
    for (size_t i = 0; i < 200; ++i)
        ASSERT_EQ(intoTheLock[2 * i], 0) << "frame " << i << " waits for the locked part";
    DWORD dwPlay = 0;
    ASSERT_EQ(pBuffer->GetCurrentPosition(&dwPlay, nullptr), DS_OK);
    // The cursor stands where the first 300 frames left it, at sample 900, so the wait skipped
    // nothing.
    EXPECT_EQ(dwPlay, 1800u);
    const std::vector<int16_t> fresh(600, 2);
    std::memcpy(pFirst, fresh.data(), dwFirst);
    ASSERT_EQ(pBuffer->Unlock(pFirst, dwFirst, nullptr, 0), DS_OK);
    const std::vector<int16_t> after = headless::RenderAudio(200);
    // The 100 samples held back before the end come first, and then the newly written ones from
    // the start of the buffer.
    for (size_t i = 0; i < 200; ++i)
        ASSERT_EQ(after[2 * i], i < 100 ? 1 : 2) << "frame " << i;
    pBuffer->Release();
}

// The rate a buffer plays at is resampled to the output's, as its own rate is.
TEST_F(HostDirectSound, ABufferAtTwiceItsRatePlaysEverySecondSample)
{
    // The rate can be changed only on a buffer made with DSBCAPS_CTRLFREQUENCY, so the flag is
    // asked for here.
    IDirectSoundBuffer* pBuffer = CreateBuffer(1, 44100, 16, Bytes16({10, 20, 30, 40, 50, 60}), DSBCAPS_CTRLFREQUENCY);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->SetFrequency(88200), DS_OK);
    IDirectSoundBuffer* pCopy = nullptr;
    // Duplicated after the rate was set, so the copy must show 88200 and not the 44100 of the
    // samples.
    ASSERT_EQ(m_pDS->DuplicateSoundBuffer(pBuffer, &pCopy), DS_OK);
    DWORD dwRate = 0;
    ASSERT_EQ(pCopy->GetFrequency(&dwRate), DS_OK);
    EXPECT_EQ(dwRate, 88200u) << "a duplicate keeps its source's rate";
    ASSERT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    const std::vector<int16_t> mix = headless::RenderAudio(5);
    // At 88200 the buffer moves two samples for each output frame: samples 0, 2 and 4, and after
    // three frames its six samples are used up.
    const int expected[] = {10, 30, 50, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mix[2 * i], expected[i]) << "frame " << i;
    pCopy->Release();
    pBuffer->Release();
}

TEST_F(HostDirectSound, BuffersOutliveTheirDirectSoundObjectSilently)
{
    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    // The host refuses Play on a buffer whose DirectSound object has no cooperative level yet.
    ASSERT_EQ(pOther->SetCooperativeLevel(m_hWnd, DSSCL_PRIORITY), DS_OK);
    IDirectSoundBuffer* pBuffer = CreateBufferOn(pOther, 1, 44100, 16, Bytes16({500, 500, 500, 500}), 0);
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(headless::RenderAudio(1)[0], 500);
    // Taken while the buffer is alive, so the count falling by exactly 1 shows that only the
    // DirectSound object went and its buffer is still there.
    const int nLive = host::GetLiveDirectSoundObjects();
    pOther->Release();
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive - 1);
    // The buffer loops, so this silence can't come from reaching its end. The fixture's own object
    // keeps the output open, and a frame is still rendered.
    EXPECT_EQ(headless::RenderAudio(1)[0], 0) << "its buffers fall silent";
    // The buffer is still a live object of its own after its DirectSound object has gone, and has
    // to be released for the count to come out even.
    pBuffer->Release();
}

TEST_F(HostDirectSound, TheOutputClosesWithTheLastDirectSoundObject)
{
    IDirectSound* pOther = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DS_OK);
    pOther->Release();
    EXPECT_TRUE(headless::IsAudioOpen()) << "the fixture's object still holds it";
    // Makes the next DirectSoundCreate fail once. pOther still holds the address of the released
    // object, so the null expected below shows that a failed call clears it.
    headless::FailNextCalls("DirectSoundCreate", 1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &pOther, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(pOther, nullptr);
    // Releasing the fixture's object closes the output only if it is the last one, which holds
    // when none was alive before the test.
    if (m_nLiveBefore == 0) {
        m_pDS->Release();
        // The object is gone, so the fixture's pointer must not be left pointing at it.
        m_pDS = nullptr;
        EXPECT_FALSE(headless::IsAudioOpen());
        // A closed output gives no frames at all, which differs from the zeros an open one gives
        // for silence.
        EXPECT_TRUE(headless::RenderAudio(10).empty());
    }
}

}  // namespace

namespace {

// Run with QUORVEL_TRACE=dsound, a refused format is traced with what it is
// and all that would have been playable; untraced, nothing is written.
TEST_F(HostDirectSound, ARefusedFormatIsTracedWithWhatIsPlayable)
{
    // 24-bit PCM in an extensible format whose sub-format is no WINMM format.
    BYTE bytes[40] = {};
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = 0xFFFE;
    format.nChannels = 1;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 24;
    // The sizes agree with each other: 1 channel of 24 bits is 3 bytes a frame, and 44100 * 3 is
    // 132300 bytes a second. The refusal is therefore down to the sub-format alone.
    format.nBlockAlign = 3;
    format.nAvgBytesPerSec = 132300;
    format.cbSize = 22;
    // An extensible format is the 18 bytes of WAVEFORMATEX followed by the 22 that cbSize counts,
    // 40 in all. Byte 18 begins the valid bits per sample and byte 24 the sub-format's identifier.
    std::memcpy(bytes, &format, sizeof format);
    bytes[18] = 24;
    bytes[24] = 0x77;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 300;
    desc.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(bytes);
    // Throws away what earlier calls wrote, so the text taken below comes from this one call.
    headless::TakeDebugOutput();
    IDirectSoundBuffer* pBuffer = nullptr;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(pBuffer, nullptr);
    const std::string output = headless::TakeDebugOutput();
    const char* szTrace = std::getenv("QUORVEL_TRACE");
    // The expectation follows the environment the test was started in: the full line is compared
    // only when the variable is exactly dsound, and otherwise the refusal must write nothing.
    if (szTrace == nullptr || std::string(szTrace) != "dsound") {
        EXPECT_EQ(output, "");
        return;
    }
    EXPECT_EQ(output, "quorvel trace: dsound IDirectSound::CreateSoundBuffer: DSERR_BADFORMAT: format tag 0xFFFE, 1 "
                      "channels, 24 bits, 44100 Hz, 3 bytes a frame, 132300 a second; playable are PCM (tag 1) of 8, "
                      "16, 24 or 32 bits and 32-bit floats (tag 3), or either as the sub-format of an extensible "
                      "format (tag 0xFFFE, with its 22 bytes of extension), in one or two channels, at 100 to 100000 "
                      "Hz, with bytes a frame = channels x bits / 8 and bytes a second = Hz x bytes a frame\n");
}

}  // namespace
