#include "../input/Cp932.h"
#include "ScratchFolder.h"
#include "WavFile.h"
#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CSound;
namespace headless = host::headless;

namespace {

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        headless::ClearFailures();
        ASSERT_TRUE(test::OpenGameDisplay("sound-"));
        m_bInitialized = true;
        m_pFolder = std::make_unique<test::CScratchFolder>();
        headless::TakeDebugOutput();
    }
    void TearDown() override
    {
        m_pFolder.reset();
        if (m_bInitialized)
            test::Uninitialize();
        // The framework's DirectSound object lives until the program ends.
        EXPECT_EQ(host::GetLiveDirectSoundObjects(), headless::IsAudioOpen() ? 1 : 0) << "every buffer released";
        headless::ClearFailures();
        CGameObject::doTask = false;
    }

    static void Write(const char* szName, const test::WavBytes& bytes) { test::WriteFileBytes(szName, bytes); }

    // The next frames of the mix, and whether they are the samples from an offset on.
    static std::vector<int16_t> Mix(size_t nFrames) { return headless::RenderAudio(nFrames); }
    static ::testing::AssertionResult Plays(const std::vector<int16_t>& mix, const std::vector<int16_t>& samples,
                                            size_t nFrom)
    {
        for (size_t i = 0; i < mix.size() / 2; ++i) {
            const int nExpected = nFrom + i < samples.size() ? samples[nFrom + i] : 0;
            if (mix[2 * i] != nExpected || mix[2 * i + 1] != nExpected)
                return ::testing::AssertionFailure()
                       << "frame " << i << " is " << mix[2 * i] << "/" << mix[2 * i + 1] << ", not " << nExpected;
        }
        return ::testing::AssertionSuccess();
    }
    static bool Silent(const std::vector<int16_t>& mix)
    {
        for (int16_t nSample : mix) {
            if (nSample != 0)
                return false;
        }
        return !mix.empty();
    }

    bool m_bInitialized = false;
    std::unique_ptr<test::CScratchFolder> m_pFolder;
};

struct WavCase {
    const char* szName;
    test::WavBytes bytes;
    bool bLoads;
    // The debugger text in UTF-8, or empty for none.
    std::string text;
    // The samples a loaded sound plays.
    std::vector<int16_t> samples;
};

std::vector<WavCase> WavCases()
{
    using namespace test;
    const std::vector<int16_t> tone = Tone(300);
    const std::string notRiff = u8"RIFFフォーマットではありません";
    const std::string notWave = u8"WAVEフォーマットではないか、フォーマット定義がありません。";
    const std::string noData = u8"波形データ定義が見つかりません。";
    std::vector<WavCase> cases;

    cases.push_back({"Plain", MonoWav(tone), true, "", tone});

    WavBytes riffx = MonoWav(tone);
    riffx[3] = 'X';
    cases.push_back({"WrongRiff", riffx, false, notRiff, {}});
    cases.push_back({"TooShortForRiff", WavBytes{'R', 'I'}, false, notRiff, {}});
    cases.push_back({"Empty", WavBytes{}, false, notRiff, {}});

    WavBytes listFirst = Chunk("LIST", WavBytes(6, 'x'));
    Append(listFirst, Chunk("fmt ", Format(1, 44100, 16)));
    Append(listFirst, Chunk("data", Samples16(tone)));
    cases.push_back({"FormatChunkNotFirst", Riff(listFirst), false, notWave, {}});
    WavBytes rifx = MonoWav(tone);
    rifx[8] = 'w';
    cases.push_back({"NotWave", rifx, false, notWave, {}});
    cases.push_back({"CutInTheFormTag", WavBytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'}, false, notWave, {}});

    WavBytes longFormat = Chunk("fmt ", Format(1, 44100, 16, 2));
    Append(longFormat, Chunk("data", Samples16(tone)));
    cases.push_back({"EighteenByteFormatChunk", Riff(longFormat), true, "", tone});

    WavBytes ffBefore = Chunk("fmt ", Format(1, 44100, 16));
    Append(ffBefore, Chunk("junk", WavBytes(5, 0xFF)));
    Append(ffBefore, Chunk("data", Samples16(tone)));
    cases.push_back({"FfBytesBeforeTheData", Riff(ffBefore), true, "", tone});

    WavBytes noDataTag = Chunk("fmt ", Format(1, 44100, 16));
    Append(noDataTag, Chunk("dat_", Samples16(tone)));
    cases.push_back({"NoDataTag", Riff(noDataTag), false, noData, {}});
    cases.push_back({"NothingAfterTheFormat", Riff(Chunk("fmt ", Format(1, 44100, 16))), false, noData, {}});

    // A 'd' right before the tag: "ddata" still holds "data".
    WavBytes afterD = Chunk("fmt ", Format(1, 44100, 16));
    Append(afterD, Chunk("junk", WavBytes{'a', 'd'}));
    Append(afterD, Chunk("data", Samples16(tone)));
    cases.push_back({"DataRightAfterAD", Riff(afterD), true, "", tone});
    WavBytes afterDd = Chunk("fmt ", Format(1, 44100, 16));
    Append(afterDd, Chunk("junk", WavBytes{'d', 'd', 'a', 't', 'd'}));
    Append(afterDd, Chunk("data", Samples16(tone)));
    cases.push_back({"TagsThatBreakOff", Riff(afterDd), true, "", tone});

    // Cut files fail rather than leave samples unknown.
    WavBytes cutSamples = MonoWav(tone);
    cutSamples.resize(cutSamples.size() - 2);
    cases.push_back({"CutInTheSamples", cutSamples, false, "", {}});
    WavBytes cutSize = Riff(Chunk("fmt ", Format(1, 44100, 16)));
    AppendText(cutSize, "data");
    AppendU16(cutSize, 8);
    cases.push_back({"CutInTheDataSize", cutSize, false, "", {}});
    WavBytes hugeSize = Riff(Chunk("fmt ", Format(1, 44100, 16)));
    AppendText(hugeSize, "data");
    AppendU32(hugeSize, 0xFFFFFFF0u);
    Append(hugeSize, Samples16(tone));
    cases.push_back({"DataSizeBeyondTheFile", hugeSize, false, "", {}});

    // DirectSound refuses what it cannot play; that failure has no text.
    cases.push_back({"NoSamples", MonoWav({}), false, "", {}});

    // Wider samples and floats play as the system's DirectSound plays them:
    // their top sixteen bits, and floats scaled from -1 to 1 and clipped.
    WavBytes wide24 = Chunk("fmt ", Format(1, 44100, 24));
    WavBytes wide32 = Chunk("fmt ", Format(1, 44100, 32));
    WavBytes samples24, samples32;
    for (int16_t nSample : tone) {
        const WavBytes top = Samples16({nSample});
        Append(samples24, WavBytes{0x7F});
        Append(samples24, top);
        Append(samples32, WavBytes{0x11, 0xEE});
        Append(samples32, top);
    }
    Append(wide24, Chunk("data", samples24));
    Append(wide32, Chunk("data", samples32));
    cases.push_back({"TwentyFourBitSamples", Riff(wide24), true, "", tone});
    cases.push_back({"ThirtyTwoBitSamples", Riff(wide32), true, "", tone});
    WavBytes float32 = Chunk("fmt ", Format(1, 44100, 32));
    float32[8] = 3;
    WavBytes floats;
    for (float fSample : {0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0.25f, 0.0f}) {
        uint32_t nBits;
        std::memcpy(&nBits, &fSample, sizeof nBits);
        AppendU32(floats, nBits);
    }
    Append(float32, Chunk("data", floats));
    cases.push_back({"FloatSamples", Riff(float32), true, "", {16384, -16384, 32767, -32768, 32767, -32768, 8192, 0}});

    // An extensible format carrying PCM or floats plays as its plain form;
    // one with another sub-format, or without its extension, is refused.
    WavBytes extensible24 = Chunk("fmt ", ExtensibleFormat(1, 44100, 24, 1));
    Append(extensible24, Chunk("data", samples24));
    cases.push_back({"ExtensibleTwentyFourBitPcm", Riff(extensible24), true, "", tone});
    WavBytes extensibleFloat = Chunk("fmt ", ExtensibleFormat(1, 44100, 32, 3));
    Append(extensibleFloat, Chunk("data", floats));
    cases.push_back(
        {"ExtensibleFloat", Riff(extensibleFloat), true, "", {16384, -16384, 32767, -32768, 32767, -32768, 8192, 0}});
    WavBytes extensibleOther = Chunk("fmt ", ExtensibleFormat(1, 44100, 16, 2));
    Append(extensibleOther, Chunk("data", Samples16(tone)));
    cases.push_back({"ExtensibleOtherSubFormat", Riff(extensibleOther), false, "", {}});
    WavBytes extensibleShort = Chunk("fmt ", Format(1, 44100, 16));
    extensibleShort[8] = 0xFE;
    extensibleShort[9] = 0xFF;
    Append(extensibleShort, Chunk("data", Samples16(tone)));
    cases.push_back({"ExtensibleWithoutItsExtension", Riff(extensibleShort), false, "", {}});
    return cases;
}

void PrintTo(const WavCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class SoundWav : public Sound, public ::testing::WithParamInterface<WavCase> {};

TEST_P(SoundWav, LoadsOrSaysWhy)
{
    const WavCase& c = GetParam();
    Write("sound.wav", c.bytes);
    const size_t nDescriptors = test::CountOpenDescriptors();
    CSound sound;
    EXPECT_EQ(sound.Load("sound.wav"), c.bLoads);
    EXPECT_EQ(test::CountOpenDescriptors(), nDescriptors) << "the file is closed";
    EXPECT_EQ(headless::TakeDebugOutput(), c.text.empty() ? std::string() : test::Cp932(c.text));
    sound.Play();
    if (c.bLoads) {
        EXPECT_TRUE(Plays(Mix(c.samples.size() + 10), c.samples, 0));
    } else if (headless::IsAudioOpen()) {
        EXPECT_TRUE(Silent(Mix(100))) << "nothing loaded, nothing plays";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SoundWav, ::testing::ValuesIn(WavCases()),
                         [](const ::testing::TestParamInfo<WavCase>& testCase) { return testCase.param.szName; });

TEST_F(Sound, AFileThatCannotBeOpenedSaysSo)
{
    CSound sound("no such file.wav");
    EXPECT_EQ(headless::TakeDebugOutput(), test::Cp932(u8"ファイルが開けません"));
    CSound again;
    EXPECT_FALSE(again.Load("no such file.wav"));
    EXPECT_EQ(headless::TakeDebugOutput(), test::Cp932(u8"ファイルが開けません"));
}

TEST_F(Sound, TheConstructorLoadsTheFile)
{
    const std::vector<int16_t> tone = test::Tone(100);
    Write("tone.wav", test::MonoWav(tone));
    CSound sound("tone.wav");
    sound.Play();
    EXPECT_TRUE(Plays(Mix(120), tone, 0));
}

TEST_F(Sound, AFailedReadingKeepsTheEarlierSound)
{
    const std::vector<int16_t> tone = test::Tone(200);
    Write("tone.wav", test::MonoWav(tone));
    test::WavBytes notRiff = test::MonoWav(test::Tone(50, 7));
    notRiff[0] = 'r';
    Write("not riff.wav", notRiff);
    test::WavBytes cut = test::MonoWav(test::Tone(50, 7));
    cut.resize(cut.size() - 1);
    Write("cut.wav", cut);
    CSound sound;
    ASSERT_TRUE(sound.Load("tone.wav"));
    for (const char* szName : {"missing.wav", "not riff.wav", "cut.wav"}) {
        EXPECT_FALSE(sound.Load(szName)) << szName;
        sound.Play();
        EXPECT_TRUE(Plays(Mix(220), tone, 0)) << szName;
    }
}

TEST_F(Sound, AFailedBufferLeavesNoSound)
{
    Write("tone.wav", test::MonoWav(test::Tone(200)));
    for (const char* szCall : {"IDirectSound::CreateSoundBuffer", "IDirectSoundBuffer::Lock"}) {
        CSound sound;
        ASSERT_TRUE(sound.Load("tone.wav"));
        const int nLive = host::GetLiveDirectSoundObjects();
        headless::FailNextCalls(szCall, 1);
        EXPECT_FALSE(sound.Load("tone.wav")) << szCall;
        EXPECT_EQ(headless::TakeDebugOutput(), "") << szCall << " has no text";
        EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive - 1) << szCall << ": the earlier buffer is gone";
        sound.Play();
        EXPECT_TRUE(Silent(Mix(100))) << szCall;
        CSound copy(sound);
        copy.Play();
        EXPECT_TRUE(Silent(Mix(100))) << szCall << ": a copy of nothing is nothing";
    }
}

TEST_F(Sound, PlayRestartsFromTheBeginning)
{
    const std::vector<int16_t> tone = test::Tone(1000);
    Write("tone.wav", test::MonoWav(tone));
    CSound sound("tone.wav");
    sound.Play();
    EXPECT_TRUE(Plays(Mix(300), tone, 0));
    sound.Play();
    EXPECT_TRUE(Plays(Mix(200), tone, 0)) << "started again, not mixed over itself";
    sound.Stop();
    EXPECT_TRUE(Silent(Mix(50)));
    sound.Play();
    EXPECT_TRUE(Plays(Mix(1100), tone, 0)) << "from the beginning after a stop, and once only";
    EXPECT_TRUE(Silent(Mix(50)));
}

TEST_F(Sound, ACopyPlaysWhileItsSourcePlays)
{
    const std::vector<int16_t> tone = test::Tone(1000);
    Write("tone.wav", test::MonoWav(tone));
    CSound source("tone.wav");
    const int nLive = host::GetLiveDirectSoundObjects();
    CSound copy(source);
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive + 1) << "a buffer of its own";
    source.Play();
    const std::vector<int16_t> first = Mix(250);
    EXPECT_TRUE(Plays(first, tone, 0));
    copy.Play();
    const std::vector<int16_t> both = Mix(500);
    for (size_t i = 0; i < 500; ++i) {
        const int nExpected = tone[250 + i] + tone[i];
        ASSERT_EQ(both[2 * i], nExpected) << "frame " << i;
        ASSERT_EQ(both[2 * i + 1], nExpected) << "frame " << i;
    }
    source.Stop();
    EXPECT_TRUE(Plays(Mix(100), tone, 500)) << "the copy goes on alone";
}

TEST_F(Sound, AssignmentDuplicatesAndSelfAssignmentKeeps)
{
    const std::vector<int16_t> tone = test::Tone(400);
    const std::vector<int16_t> other = test::Tone(400, 9);
    Write("tone.wav", test::MonoWav(tone));
    Write("other.wav", test::MonoWav(other));
    CSound source("tone.wav");
    CSound target("other.wav");
    const int nLive = host::GetLiveDirectSoundObjects();
    target = source;
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive) << "the old buffer went, a duplicate came";
    target.Play();
    EXPECT_TRUE(Plays(Mix(420), tone, 0));
    CSound& alias = source;
    source = alias;
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive);
    source.Play();
    EXPECT_TRUE(Plays(Mix(420), tone, 0));

    CSound empty;
    target = empty;
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), nLive - 1) << "assigning nothing leaves nothing";
    target.Play();
    EXPECT_TRUE(Silent(Mix(50)));
}

TEST_F(Sound, VolumeAndPanReachTheBuffer)
{
    const std::vector<int16_t> tone = test::Tone(400);
    Write("tone.wav", test::MonoWav(tone));
    CSound sound("tone.wav");
    const double dHalf = std::pow(10.0, -600 / 2000.0);
    sound.SetVolume(-600);
    sound.Play();
    std::vector<int16_t> mix = Mix(400);
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_NEAR(mix[2 * i], tone[i] * dHalf, 1.0) << "6 dB down, frame " << i;
        ASSERT_NEAR(mix[2 * i + 1], tone[i] * dHalf, 1.0) << "frame " << i;
    }
    sound.SetVolume(0);
    sound.SetPan(-10000);
    sound.Play();
    mix = Mix(400);
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_EQ(mix[2 * i], tone[i]) << "the left side as it is, frame " << i;
        ASSERT_NEAR(mix[2 * i + 1], 0, 1.0) << "the right side gone, frame " << i;
    }
    // Values outside DirectSound's ranges are refused and change nothing.
    sound.SetPan(0);
    sound.SetVolume(100);
    sound.SetVolume(-20000);
    sound.SetPan(10001);
    sound.Play();
    EXPECT_TRUE(Plays(Mix(400), tone, 0));
}

TEST_F(Sound, WithoutABufferTheOperationsDoNothing)
{
    CSound sound;
    sound.Play();
    sound.Stop();
    sound.SetVolume(-100);
    sound.SetPan(100);
    CSound copy(sound);
    CSound assigned;
    assigned = sound;
    copy.Play();
    assigned.Play();
    if (headless::IsAudioOpen()) {
        EXPECT_TRUE(Silent(Mix(50)));
    }
    EXPECT_EQ(headless::TakeDebugOutput(), "");
}

// Some cases need a process where nothing has made the framework's
// DirectSound object yet: the test runs again, alone, in a new process of this
// program. There a check that fails exits with its number; 0 is success.
const char kFreshProcess[] = "QUORVEL_TEST_FRESH_PROCESS";

bool IsFreshProcess()
{
    return std::getenv(kFreshProcess) != nullptr;
}

int RunInFreshProcess()
{
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + pInfo->test_suite_name() + "." + pInfo->name();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kFreshProcess, "1", 1);
        const int nNull = open("/dev/null", O_WRONLY);
        if (nNull >= 0)
            dup2(nNull, 1);
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid)
        return -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

void Require(bool bHolds, int nCheck)
{
    if (!bHolds)
        _exit(nCheck);
}

// After the program's own exit handlers: all DirectSound objects released
// and the output closed.
void RequireAllReleased()
{
    _exit(host::GetLiveDirectSoundObjects() == 0 && !headless::IsAudioOpen() ? 0 : 50);
}

TEST_F(Sound, AudioOpensWithTheFirstSoundAndTheDirectSoundObjectGoesAtTheEnd)
{
    if (!IsFreshProcess()) {
        EXPECT_EQ(RunInFreshProcess(), 0);
        return;
    }
    // Registered before the framework makes its DirectSound object, so it
    // runs after the framework has let go of it.
    std::atexit(RequireAllReleased);
    Write("tone.wav", test::MonoWav(test::Tone(100)));
    test::WavBytes notRiff = test::MonoWav(test::Tone(100));
    notRiff[0] = 'X';
    Write("bad.wav", notRiff);
    Require(!headless::IsAudioOpen(), 1);
    CSound bad;
    Require(!bad.Load("bad.wav"), 2);
    CSound copy(bad);
    copy.Play();
    Require(!headless::IsAudioOpen(), 3);
    Require(host::GetLiveDirectSoundObjects() == 0, 4);
    {
        CSound first("tone.wav");
        Require(headless::IsAudioOpen(), 5);
        Require(host::GetLiveDirectSoundObjects() == 2, 6);
        CSound second("tone.wav");
        Require(host::GetLiveDirectSoundObjects() == 3, 7);
    }
    Require(host::GetLiveDirectSoundObjects() == 1, 8);
    Require(headless::IsAudioOpen(), 9);
    m_pFolder.reset();
    std::exit(0);
}

TEST_F(Sound, WithoutADirectSoundObjectLoadFailsAndALaterLoadTriesAgain)
{
    if (!IsFreshProcess()) {
        EXPECT_EQ(RunInFreshProcess(), 0);
        return;
    }
    Write("tone.wav", test::MonoWav(test::Tone(100)));
    headless::FailNextCalls("DirectSoundCreate", 1);
    CSound sound;
    Require(!sound.Load("tone.wav"), 1);
    Require(headless::TakeDebugOutput().empty(), 2);
    Require(!headless::IsAudioOpen(), 3);
    CSound copy(sound);
    CSound assigned;
    assigned = sound;
    copy.Play();
    assigned.Play();
    sound.Play();
    sound.SetVolume(-100);
    Require(host::GetLiveDirectSoundObjects() == 0, 4);
    Require(sound.Load("tone.wav"), 5);
    Require(host::GetLiveDirectSoundObjects() == 2, 6);
    m_pFolder.reset();
    _exit(0);
}

TEST_F(Sound, WithoutAWindowLoadFailsAndNoDeviceStaysOpen)
{
    if (!IsFreshProcess()) {
        EXPECT_EQ(RunInFreshProcess(), 0);
        return;
    }
    Write("tone.wav", test::MonoWav(test::Tone(100)));
    // The main window gone: DirectSound has nothing to cooperate with.
    DestroyWindow(test::MainWindow());
    CSound sound;
    Require(!sound.Load("tone.wav"), 1);
    Require(!headless::IsAudioOpen(), 2);
    Require(host::GetLiveDirectSoundObjects() == 0, 3);
    m_pFolder.reset();
    _exit(0);
}

}  // namespace
