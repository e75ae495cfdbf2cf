// Music streamed through the framework as the headless output mixes it,
// frame by frame as a program refills it: loops, fades, pauses, files
// longer than the stream's buffer, and files refused; and effects played
// overlapped and at another rate.

#include "ScratchFolder.h"
#include "VorbisReference.h"
#include "WavFile.h"
#include "World.h"
#include "host/HostControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CMusic;
using quorvelLibrary::CSound;
namespace headless = host::headless;

namespace {

// One game frame's worth of sample frames at 60 frames a second.
const size_t kFrameSamples = 735;

class Music : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        ASSERT_TRUE(test::OpenGameDisplay("music-"));
        m_bInitialized = true;
        m_pFolder = std::make_unique<test::CScratchFolder>();
        headless::TakeDebugOutput();
    }
    void TearDown() override
    {
        m_pFolder.reset();
        if (m_bInitialized)
            test::Uninitialize();
        EXPECT_EQ(host::GetLiveDirectSoundObjects(), headless::IsAudioOpen() ? 1 : 0) << "every buffer released";
        headless::ClearFailures();
        CGameObject::doTask = false;
    }

    // Plays as a program does: each frame the music refilled, then that
    // frame's samples mixed; nFrames sample frames in all, interleaved.
    static std::vector<int16_t> PlayFrames(CMusic& music, size_t nFrames, size_t nStep = kFrameSamples)
    {
        std::vector<int16_t> mix;
        while (mix.size() / 2 < nFrames) {
            music.Update();
            const std::vector<int16_t> part = headless::RenderAudio(std::min(nStep, nFrames - mix.size() / 2));
            mix.insert(mix.end(), part.begin(), part.end());
        }
        return mix;
    }

    // Whether the mix, both channels, is the expected left and right samples.
    static ::testing::AssertionResult Matches(const std::vector<int16_t>& mix, const std::vector<int16_t>& left,
                                              const std::vector<int16_t>& right)
    {
        if (mix.size() != 2 * left.size())
            return ::testing::AssertionFailure() << mix.size() / 2 << " frames, not " << left.size();
        for (size_t i = 0; i < left.size(); ++i) {
            if (mix[2 * i] != left[i] || mix[2 * i + 1] != right[i])
                return ::testing::AssertionFailure() << "frame " << i << " is " << mix[2 * i] << "/" << mix[2 * i + 1]
                                                     << ", not " << left[i] << "/" << right[i];
        }
        return ::testing::AssertionSuccess();
    }

    bool m_bInitialized = false;
    std::unique_ptr<test::CScratchFolder> m_pFolder;
};

test::WavBytes StereoWav(const std::vector<int16_t>& left, const std::vector<int16_t>& right)
{
    test::WavBytes samples;
    for (size_t i = 0; i < left.size(); ++i) {
        test::AppendU16(samples, uint16_t(left[i]));
        test::AppendU16(samples, uint16_t(right[i]));
    }
    test::WavBytes chunks = test::Chunk("fmt ", test::Format(2, 44100, 16));
    test::Append(chunks, test::Chunk("data", samples));
    return test::Riff(chunks);
}

std::string TuneOgg()
{
    return std::string(QUORVEL_MUSIC_FILES) + "/Tune.ogg";
}

TEST_F(Music, ALoopGoesOnFromItsLoopPointSampleForSample)
{
    const std::vector<int16_t> tone = test::Tone(30000);
    test::WriteFileBytes("loop.wav", test::MonoWav(tone));
    CMusic music;
    ASSERT_TRUE(music.Open("loop.wav"));
    music.SetLoopPoint(10000);
    music.Play(true);
    EXPECT_TRUE(music.IsPlaying());
    // Past the end twice, so that the second lap's end loops as the first did.
    const size_t nFrames = 30000 + 2 * 20000 + 500;
    const std::vector<int16_t> mix = PlayFrames(music, nFrames);
    std::vector<int16_t> expected(nFrames);
    for (size_t i = 0; i < nFrames; ++i)
        expected[i] = i < 30000 ? tone[i] : tone[10000 + (i - 30000) % 20000];
    EXPECT_TRUE(Matches(mix, expected, expected));
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(Music, AFileLongerThanTheBufferStreamsWholeAndThenEnds)
{
    // Three seconds of stereo, against a buffer of two.
    const size_t nLength = 3 * 44100;
    const std::vector<int16_t> left = test::Tone(nLength, 1);
    const std::vector<int16_t> right = test::Tone(nLength, 2);
    test::WriteFileBytes("long.wav", StereoWav(left, right));
    CMusic music;
    ASSERT_TRUE(music.Open("long.wav"));
    music.Play(false);
    std::vector<int16_t> mix = PlayFrames(music, nLength + 2000);
    std::vector<int16_t> expectedLeft = left;
    std::vector<int16_t> expectedRight = right;
    expectedLeft.resize(nLength + 2000, 0);
    expectedRight.resize(nLength + 2000, 0);
    EXPECT_TRUE(Matches(mix, expectedLeft, expectedRight));
    PlayFrames(music, kFrameSamples);
    EXPECT_FALSE(music.IsPlaying()) << "played once to its end";
}

TEST_F(Music, AnOggFileStreamsAsItDecodesWholeAndLoopsExactly)
{
    int nChannels = 0;
    const std::vector<int16_t> whole = test::DecodeWholeVorbis(TuneOgg(), nChannels);
    ASSERT_EQ(nChannels, 2);
    const size_t nLength = whole.size() / 2;
    ASSERT_GT(nLength, 60000u);
    CMusic music;
    ASSERT_TRUE(music.Open(TuneOgg().c_str()));
    const size_t nLoop = 20000;
    music.SetLoopPoint(DWORD(nLoop));
    music.Play(true);
    const size_t nFrames = nLength + (nLength - nLoop) + 3000;
    const std::vector<int16_t> mix = PlayFrames(music, nFrames);
    std::vector<int16_t> left(nFrames);
    std::vector<int16_t> right(nFrames);
    for (size_t i = 0; i < nFrames; ++i) {
        const size_t nFrame = i < nLength ? i : nLoop + (i - nLength) % (nLength - nLoop);
        left[i] = whole[2 * nFrame];
        right[i] = whole[2 * nFrame + 1];
    }
    EXPECT_TRUE(Matches(mix, left, right));
}

// The volume each frame of a fade from 0 to -2000 (a tenth of the
// amplitude) over 400 ms: a constant sample turned down evenly in amplitude.
TEST_F(Music, AFadeIsEvenInAmplitudeAndAFadeToSilenceStops)
{
    test::WriteFileBytes("level.wav", test::MonoWav(std::vector<int16_t>(44100, 20000)));
    CMusic music;
    ASSERT_TRUE(music.Open("level.wav"));
    music.Play(true);
    music.FadeTo(-2000, 400);
    const size_t nStep = 882;  // 20 ms
    double fLast = 1e9;
    for (int nFrame = 0; nFrame <= 25; ++nFrame) {
        const std::vector<int16_t> mix = PlayFrames(music, nStep, nStep);
        const double fAmplitude = 1.0 - 0.9 * std::min(nFrame * 20, 400) / 400.0;
        const double fExpected = 20000.0 * fAmplitude;
        EXPECT_NEAR(mix[0], fExpected, fExpected * 0.0013 + 1.0) << "frame " << nFrame;
        EXPECT_EQ(mix.front(), mix.back()) << "one volume through frame " << nFrame;
        EXPECT_LE(mix[0], fLast) << "frame " << nFrame;
        fLast = mix[0];
        headless::AdvanceClock(20);
    }
    EXPECT_EQ(music.GetVolume(), -2000);
    EXPECT_EQ(fLast, 2000.0);
    music.FadeTo(-10000, 100);
    PlayFrames(music, nStep, nStep);
    EXPECT_TRUE(music.IsPlaying()) << "until the fade ends";
    headless::AdvanceClock(100);
    PlayFrames(music, nStep, nStep);
    EXPECT_FALSE(music.IsPlaying());
    const std::vector<int16_t> after = PlayFrames(music, nStep, nStep);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t n) { return n == 0; }));
}

TEST_F(Music, PausedMusicHoldsItsPlaceAndStopGoesBackToTheStart)
{
    const std::vector<int16_t> tone = test::Tone(20000);
    test::WriteFileBytes("pause.wav", test::MonoWav(tone));
    CMusic music;
    ASSERT_TRUE(music.Open("pause.wav"));
    music.Play(false);
    PlayFrames(music, 1470);
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    const std::vector<int16_t> paused = PlayFrames(music, 1470);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](int16_t n) { return n == 0; }));
    music.Resume();
    EXPECT_TRUE(music.IsPlaying());
    const std::vector<int16_t> resumed = PlayFrames(music, 100);
    const std::vector<int16_t> expected(tone.begin() + 1470, tone.begin() + 1570);
    EXPECT_TRUE(Matches(resumed, expected, expected));
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.Play(false);
    const std::vector<int16_t> again = PlayFrames(music, 100);
    const std::vector<int16_t> start(tone.begin(), tone.begin() + 100);
    EXPECT_TRUE(Matches(again, start, start));
}

struct BadMusicCase {
    const char* szName;
    test::WavBytes bytes;
    const char* szReason;
};

test::WavBytes Tune()
{
    return test::ReadFileBytes(TuneOgg());
}

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, most significant
// bit first, from 0, with the checksum's own four bytes as zeros.
void MendPageChecksum(test::WavBytes& bytes, size_t nPage)
{
    const size_t nSegments = bytes[nPage + 26];
    size_t nLength = 27 + nSegments;
    for (size_t i = 0; i < nSegments; ++i)
        nLength += bytes[nPage + 27 + i];
    uint32_t nSum = 0;
    for (size_t i = 0; i < nLength; ++i) {
        nSum ^= uint32_t(i >= 22 && i < 26 ? 0 : bytes[nPage + i]) << 24;
        for (int nBit = 0; nBit < 8; ++nBit)
            nSum = (nSum & 0x80000000u) != 0 ? (nSum << 1) ^ 0x04C11DB7u : nSum << 1;
    }
    for (size_t b = 0; b < 4; ++b)
        bytes[nPage + 22 + b] = uint8_t(nSum >> (8 * b));
}

// The tune with its comment header claiming far more comments than it holds,
// its page's checksum made right; and where that page begins.
test::WavBytes TooManyComments(size_t& nPage)
{
    test::WavBytes bytes = Tune();
    const uint8_t header[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto it = std::search(bytes.begin(), bytes.end(), std::begin(header), std::end(header));
    const size_t nAt = size_t(it - bytes.begin());
    const size_t nVendor = bytes[nAt + 7] | (bytes[nAt + 8] << 8);
    const size_t nCount = nAt + 11 + nVendor;
    bytes[nCount + 2] = 0xFF;
    nPage =
        size_t(std::find_end(bytes.begin(), bytes.begin() + std::ptrdiff_t(nAt), "OggS", "OggS" + 4) - bytes.begin());
    MendPageChecksum(bytes, nPage);
    return bytes;
}

std::vector<BadMusicCase> BadMusicCases()
{
    using namespace test;
    std::vector<BadMusicCase> cases;
    WavBytes damaged = Tune();
    damaged[damaged.size() / 2] ^= 0x5A;
    cases.push_back({"damaged.ogg", damaged, "an Ogg file damaged: a page's checksum is wrong at byte "});
    WavBytes cut = Tune();
    cut.resize(cut.size() * 2 / 3);
    cases.push_back({"cut.ogg", cut, "an Ogg file cut short in the page at byte "});
    cases.push_back({"text.ogg", WavBytes{'h', 'e', 'l', 'l', 'o'}, "neither an OGG nor a RIFF file"});
    cases.push_back({"empty.ogg", WavBytes{}, "neither an OGG nor a RIFF file"});
    size_t nCommentPage = 0;
    static std::string s_commentReason;
    const WavBytes comments = TooManyComments(nCommentPage);
    s_commentReason = "a damaged Vorbis comment header in the page at byte " + std::to_string(nCommentPage);
    cases.push_back({"comments.ogg", comments, s_commentReason.c_str()});
    WavBytes oggOnly = {'O', 'g', 'g', 'S'};
    cases.push_back({"header.ogg", oggOnly, "an Ogg file cut short in a page's header at byte 0"});
    WavBytes cutWav = MonoWav(Tone(1000));
    cutWav.resize(cutWav.size() - 10);
    cases.push_back({"cut.wav", cutWav, "a WAV file cut short in its samples"});
    WavBytes threeChannels = Chunk("fmt ", Format(3, 44100, 16));
    Append(threeChannels, Chunk("data", Samples16(Tone(300))));
    cases.push_back({"three.wav", Riff(threeChannels), "a WAV file of other than one or two channels"});
    WavBytes twelveBits = Chunk("fmt ", Format(1, 44100, 12));
    Append(twelveBits, Chunk("data", Samples16(Tone(300))));
    cases.push_back({"twelve.wav", Riff(twelveBits), "a WAV sample format that does not play"});
    WavBytes noData = Chunk("fmt ", Format(1, 44100, 16));
    cases.push_back({"nodata.wav", Riff(noData), "a WAV file without a data chunk"});
    return cases;
}

// Run by CTest as well with QUORVEL_TRACE set, where each refusal is said.
TEST_F(Music, ADamagedOrCutFileIsRefusedWithTheReason)
{
    const char* szTrace = std::getenv("QUORVEL_TRACE");
    const bool bSaid = szTrace != nullptr && *szTrace != '\0' && std::string(szTrace) != "off";
    for (const BadMusicCase& bad : BadMusicCases()) {
        test::WriteFileBytes(bad.szName, bad.bytes);
        CMusic music;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(music.Open(bad.szName)) << bad.szName;
        const std::string said = testing::internal::GetCapturedStderr();
        music.Play(true);
        EXPECT_FALSE(music.IsPlaying()) << bad.szName;
        if (bSaid) {
            EXPECT_THAT(said, ::testing::StartsWith(std::string("quorvel: cannot load the music \"") + bad.szName +
                                                    "\": " + bad.szReason))
                << bad.szName;
        } else {
            EXPECT_EQ(said, "") << bad.szName;
        }
    }
    CMusic missing;
    EXPECT_FALSE(missing.Open("absent.ogg"));
    EXPECT_FALSE(missing.Open(nullptr));
}

TEST_F(Music, AnEffectPlayedTwiceAtOnceIsTheSumOfBoth)
{
    const std::vector<int16_t> tone = test::Tone(300);
    test::WriteFileBytes("hit.wav", test::MonoWav(tone));
    CSound sound;
    ASSERT_TRUE(sound.Load("hit.wav"));
    sound.PlayOverlapped();
    const std::vector<int16_t> first = headless::RenderAudio(100);
    sound.PlayOverlapped();
    const std::vector<int16_t> both = headless::RenderAudio(300);
    std::vector<int16_t> expected(400);
    for (size_t i = 0; i < 400; ++i)
        expected[i] = int16_t((i < 300 ? tone[i] : 0) + (i >= 100 && i < 400 ? tone[i - 100] : 0));
    std::vector<int16_t> mix = first;
    mix.insert(mix.end(), both.begin(), both.end());
    EXPECT_TRUE(Matches(mix, expected, expected));
    // Play still restarts the sound's own buffer, and a copy's play goes on.
    sound.PlayOverlapped();
    sound.PlayOverlapped();
    headless::RenderAudio(50);
    sound.Play();
    const std::vector<int16_t> restarted = headless::RenderAudio(300);
    std::vector<int16_t> expectedAfterPlay(300);
    for (size_t i = 0; i < 300; ++i)
        expectedAfterPlay[i] = int16_t(tone[i] + (i + 50 < 300 ? tone[i + 50] : 0));
    ASSERT_EQ(restarted.size(), 600u);
    EXPECT_TRUE(Matches(restarted, expectedAfterPlay, expectedAfterPlay));
    sound.Stop();
    const std::vector<int16_t> stopped = headless::RenderAudio(100);
    EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](int16_t n) { return n == 0; })) << "every play stops";
}

TEST_F(Music, TheNinthOverlappedPlayRestartsTheOneThatBeganFirst)
{
    const std::vector<int16_t> tone = test::Tone(1000);
    test::WriteFileBytes("many.wav", test::MonoWav(tone));
    CSound sound;
    ASSERT_TRUE(sound.Load("many.wav"));
    for (int i = 0; i < 8; ++i) {
        sound.PlayOverlapped();
        headless::RenderAudio(10);
    }
    headless::RenderAudio(1);
    sound.PlayOverlapped();
    // Begun 10 frames apart, the first at 0; at 81 the ninth takes the first's place.
    const std::vector<DWORD> starts = {81, 10, 20, 30, 40, 50, 60, 70};
    const std::vector<int16_t> mix = headless::RenderAudio(1000);
    std::vector<int16_t> expected(1000, 0);
    for (size_t i = 0; i < expected.size(); ++i) {
        for (DWORD dwStart : starts) {
            const size_t nAt = 81 + i - dwStart;
            if (nAt < tone.size())
                expected[i] = int16_t(expected[i] + tone[nAt]);
        }
    }
    EXPECT_TRUE(Matches(mix, expected, expected));
}

struct FrequencyCase {
    DWORD dwFrequency;
    // The sample frames the 400 frames at 44100 a second last.
    size_t nLength;
};

class MusicFrequency : public Music, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(MusicFrequency, TheRateSetsHowLongTheEffectLasts)
{
    const std::vector<int16_t> tone = test::Tone(400);
    test::WriteFileBytes("pitch.wav", test::MonoWav(tone));
    CSound sound;
    ASSERT_TRUE(sound.Load("pitch.wav"));
    sound.SetFrequency(GetParam().dwFrequency);
    sound.Play();
    const size_t nLength = GetParam().nLength;
    const std::vector<int16_t> mix = headless::RenderAudio(nLength + 100);
    const size_t nStep2 = size_t(2 * 400 / nLength);
    if (nLength <= 400) {
        // A whole step of the file each frame or two: each frame is a sample of the file.
        for (size_t i = 0; i < nLength; ++i)
            ASSERT_EQ(mix[2 * i], tone[i * nStep2 / 2]) << "frame " << i;
    } else {
        for (size_t i = 0; i < nLength; i += 2)
            ASSERT_EQ(mix[2 * i], tone[i / 2]) << "frame " << i;
    }
    for (size_t i = nLength; i < nLength + 100; ++i)
        ASSERT_EQ(mix[2 * i], 0) << "ended, frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, MusicFrequency,
                         ::testing::Values(FrequencyCase{88200, 200}, FrequencyCase{22050, 800}, FrequencyCase{0, 400},
                                           FrequencyCase{99, 400}, FrequencyCase{200001, 400}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& rate) {
                             return "At" + std::to_string(rate.param.dwFrequency);
                         });

}  // namespace
