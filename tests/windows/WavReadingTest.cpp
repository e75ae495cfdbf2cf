// CSound's reading of WAV files on the system's own DirectSound: which files
// load, and what the debugger is told about those that do not. The debugger
// text is caught as a debugger sees it, as the exception OutputDebugStringA
// raises.

#include "../sound/WavFile.h"
#include "ScratchFolder.h"
#include "World.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CSound;

namespace {

const DWORD kDebugPrintException = 0x40010006;
std::string g_debugOutput;

LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode != kDebugPrintException || pRecord->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // The length counts the closing zero.
    const size_t nLength = size_t(pRecord->ExceptionInformation[0]);
    const char* pText = reinterpret_cast<const char*>(pRecord->ExceptionInformation[1]);
    if (pText != nullptr && nLength > 0)
        g_debugOutput.append(pText, nLength - 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

std::string TakeDebugOutput()
{
    std::string text;
    text.swap(g_debugOutput);
    return text;
}

// The text in code page 932, as the framework writes it.
std::string Cp932(const std::string& utf8)
{
    const int nWide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &wide[0], nWide);
    const int nBytes = WideCharToMultiByte(932, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    std::string text(size_t(nBytes), '\0');
    WideCharToMultiByte(932, 0, wide.data(), nWide, &text[0], nBytes, nullptr, nullptr);
    return text;
}

class WavReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pHandler = AddVectoredExceptionHandler(1, CatchDebugOutput);
        ASSERT_NE(m_pHandler, nullptr);
        ASSERT_TRUE(test::OpenGameDisplay("wav-"));
        m_bInitialized = true;
        m_pFolder = std::make_unique<test::CScratchFolder>();
        TakeDebugOutput();
    }
    void TearDown() override
    {
        m_pFolder.reset();
        if (m_bInitialized)
            test::Uninitialize();
        CGameObject::doTask = false;
        if (m_pHandler != nullptr)
            RemoveVectoredExceptionHandler(m_pHandler);
    }

    bool m_bInitialized = false;
    PVOID m_pHandler = nullptr;
    std::unique_ptr<test::CScratchFolder> m_pFolder;
};

struct WavCase {
    const char* szName;
    test::WavBytes bytes;
    bool bLoads;
    // The debugger text in UTF-8, or empty for none.
    std::string text;
};

std::vector<WavCase> WavCases()
{
    using namespace test;
    const std::vector<int16_t> tone = Tone(300);
    const std::string notRiff = u8"RIFFフォーマットではありません";
    const std::string notWave = u8"WAVEフォーマットではないか、フォーマット定義がありません。";
    const std::string noData = u8"波形データ定義が見つかりません。";
    std::vector<WavCase> cases;

    cases.push_back({"Plain", MonoWav(tone), true, ""});
    WavBytes riffx = MonoWav(tone);
    riffx[3] = 'X';
    cases.push_back({"WrongRiff", riffx, false, notRiff});
    cases.push_back({"Empty", WavBytes{}, false, notRiff});
    WavBytes rifx = MonoWav(tone);
    rifx[8] = 'w';
    cases.push_back({"NotWave", rifx, false, notWave});
    WavBytes longFormat = Chunk("fmt ", Format(1, 44100, 16, 2));
    Append(longFormat, Chunk("data", Samples16(tone)));
    cases.push_back({"EighteenByteFormatChunk", Riff(longFormat), true, ""});
    cases.push_back({"NothingAfterTheFormat", Riff(Chunk("fmt ", Format(1, 44100, 16))), false, noData});
    WavBytes stereo = Chunk("fmt ", Format(2, 22050, 16));
    Append(stereo, Chunk("data", Samples16(tone)));
    cases.push_back({"Stereo22050", Riff(stereo), true, ""});
    WavBytes cutSamples = MonoWav(tone);
    cutSamples.resize(cutSamples.size() - 2);
    cases.push_back({"CutInTheSamples", cutSamples, false, ""});

    // The system's DirectSound refuses what it cannot play; that failure has no text.
    cases.push_back({"NoSamples", MonoWav({}), false, ""});
    WavBytes adpcm = Chunk("fmt ", Format(1, 44100, 16));
    adpcm[8] = 2;
    Append(adpcm, Chunk("data", WavBytes(40, 0)));
    cases.push_back({"AdpcmSamples", Riff(adpcm), false, ""});
    WavBytes twelveBits = Chunk("fmt ", Format(1, 44100, 12));
    Append(twelveBits, Chunk("data", WavBytes(40, 0)));
    cases.push_back({"TwelveBitSamples", Riff(twelveBits), false, ""});
    // It plays wider samples and floats.
    for (int nBits : {24, 32}) {
        WavBytes wide = Chunk("fmt ", Format(1, 44100, nBits));
        Append(wide, Chunk("data", WavBytes(size_t(nBits / 8 * 10), 0)));
        cases.push_back({nBits == 24 ? "TwentyFourBitSamples" : "ThirtyTwoBitSamples", Riff(wide), true, ""});
    }
    WavBytes float32 = Chunk("fmt ", Format(1, 44100, 32));
    float32[8] = 3;
    Append(float32, Chunk("data", WavBytes(40, 0)));
    cases.push_back({"FloatSamples", Riff(float32), true, ""});
    // An extensible format plays when its sub-format is PCM or floats, as the host plays it.
    struct SExtensible {
        const char* szName;
        int nBits;
        uint32_t nSubFormat;
        bool bLoads;
    };
    for (const SExtensible& e :
         {SExtensible{"ExtensibleTwentyFourBitPcm", 24, 1, true}, SExtensible{"ExtensibleFloat", 32, 3, true},
          SExtensible{"ExtensibleOtherSubFormat", 16, 2, false}}) {
        WavBytes extensible = Chunk("fmt ", ExtensibleFormat(1, 44100, e.nBits, e.nSubFormat));
        Append(extensible, Chunk("data", WavBytes(size_t(e.nBits / 8 * 10), 0)));
        cases.push_back({e.szName, Riff(extensible), e.bLoads, ""});
    }
    return cases;
}

void PrintTo(const WavCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class WavFiles : public WavReading, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavFiles, LoadOrSayWhy)
{
    const WavCase& c = GetParam();
    test::WriteFileBytes("sound.wav", c.bytes);
    const size_t nOpen = test::CountOpenDescriptors();
    CSound sound;
    EXPECT_EQ(sound.Load("sound.wav"), c.bLoads);
    EXPECT_EQ(test::CountOpenDescriptors(), nOpen) << "the file is closed";
    EXPECT_EQ(TakeDebugOutput(), c.text.empty() ? std::string() : Cp932(c.text));
    sound.Play();
    sound.Stop();
}

INSTANTIATE_TEST_SUITE_P(Files, WavFiles, ::testing::ValuesIn(WavCases()),
                         [](const ::testing::TestParamInfo<WavCase>& testCase) { return testCase.param.szName; });

TEST_F(WavReading, AFileThatCannotBeOpenedSaysSo)
{
    CSound sound("no such file.wav");
    EXPECT_EQ(TakeDebugOutput(), Cp932(u8"ファイルが開けません"));
    EXPECT_FALSE(sound.Load("no such file.wav"));
    EXPECT_EQ(TakeDebugOutput(), Cp932(u8"ファイルが開けません"));
}

}  // namespace
