// CMusic on the system's own DirectSound, as Wine plays it in real time: a
// file longer than the stream's buffer streamed to its end, an OGG tune
// looped on, and a refused file told to the debugger. Each waits on the
// real clock, within a bound.

#include "../sound/WavFile.h"
#include "ScratchFolder.h"
#include "World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CMusic;

namespace {

const DWORD kDebugPrintException = 0x40010006;
std::string g_debugOutput;

LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (pRecord->ExceptionCode != kDebugPrintException || pRecord->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const size_t nLength = size_t(pRecord->ExceptionInformation[0]);
    const char* pText = reinterpret_cast<const char*>(pRecord->ExceptionInformation[1]);
    if (pText != nullptr && nLength > 0)
        g_debugOutput.append(pText, nLength - 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

class MusicSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pHandler = AddVectoredExceptionHandler(1, CatchDebugOutput);
        ASSERT_NE(m_pHandler, nullptr);
        ASSERT_TRUE(test::OpenGameDisplay("music-"));
        m_bInitialized = true;
        m_pFolder = std::make_unique<test::CScratchFolder>();
        g_debugOutput.clear();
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

    // Refills the music every 10 ms while it plays, for at most dwMilliseconds.
    static void PlayFor(CMusic& music, DWORD dwMilliseconds)
    {
        const DWORD dwStart = timeGetTime();
        while (music.IsPlaying() && timeGetTime() - dwStart < dwMilliseconds) {
            music.Update();
            Sleep(10);
        }
    }

    bool m_bInitialized = false;
    PVOID m_pHandler = nullptr;
    std::unique_ptr<test::CScratchFolder> m_pFolder;
};

TEST_F(MusicSystem, AFileLongerThanTheBufferStreamsToItsEnd)
{
    // Two and a half seconds, against a buffer of two.
    test::WriteFileBytes("long.wav", test::MonoWav(test::Tone(44100 * 5 / 2)));
    CMusic music;
    ASSERT_TRUE(music.Open("long.wav"));
    music.Play(false);
    ASSERT_TRUE(music.IsPlaying());
    // Wine's device of no sound plays faster than the clock, so only the end is bounded.
    PlayFor(music, 15000);
    EXPECT_FALSE(music.IsPlaying()) << "ended within 15 s";
}

TEST_F(MusicSystem, AnOggTuneLoopsOnPastItsEnd)
{
    CMusic music;
    ASSERT_TRUE(music.Open(QUORVEL_MUSIC_TUNE));
    music.SetLoopPoint(20000);
    music.Play(true);
    // The tune lasts a second and a half.
    PlayFor(music, 2500);
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(MusicSystem, ARefusedFileIsToldToTheDebugger)
{
    test::WriteFileBytes("bad.ogg", test::WavBytes{'O', 'g', 'g', 'S', 0});
    CMusic music;
    EXPECT_FALSE(music.Open("bad.ogg"));
    EXPECT_EQ(g_debugOutput,
              "quorvel: cannot load the music \"bad.ogg\": an Ogg file cut short in a page's header at byte 0\n");
}

}  // namespace
