// The windowed backend's sound for real: SDL audio opened by the first
// DirectSound object and closed by the last, and on a machine without a
// sound device, SDL's dummy driver taken without a word on stderr.

#include "World.h"
#include "host/HostControl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// These cases drive the windowed backend where there is no display: SDL's
// dummy video driver stands in for one, chosen before SDL first starts.
[[maybe_unused]] const int g_nDummyVideo = setenv("SDL_VIDEODRIVER", "dummy", 0);

// What the process writes to stderr while a call runs.
class CStderrCapture {
public:
    CStderrCapture()
    {
        std::fflush(stderr);
        m_pFile = std::tmpfile();
        m_nSaved = dup(2);
        if (m_pFile != nullptr)
            dup2(fileno(m_pFile), 2);
    }
    ~CStderrCapture() { Stop(); }
    std::string Stop()
    {
        std::string text;
        if (m_nSaved < 0)
            return text;
        std::fflush(stderr);
        dup2(m_nSaved, 2);
        close(m_nSaved);
        m_nSaved = -1;
        if (m_pFile != nullptr) {
            std::rewind(m_pFile);
            char buffer[512];
            size_t nRead;
            while ((nRead = std::fread(buffer, 1, sizeof buffer, m_pFile)) > 0)
                text.append(buffer, nRead);
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        return text;
    }

private:
    FILE* m_pFile = nullptr;
    int m_nSaved = -1;
};

TEST(WindowedSound, AudioOpensQuietlyWithTheFirstDirectSoundObjectAndClosesWithTheLast)
{
    ASSERT_STREQ(host::GetBackendName(), "windowed");
    HWND hWnd = test::CreatePlainWindow("windowed sound");
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a window alone opens no audio";

    CStderrCapture capture;
    IDirectSound* pDS = nullptr;
    const HRESULT hr = DirectSoundCreate(nullptr, &pDS, nullptr);
    const std::string noise = capture.Stop();
    ASSERT_EQ(hr, DS_OK) << "some output is always there, if only SDL's dummy driver";
    EXPECT_EQ(noise, "") << "nothing on stderr";
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const char* szDriver = SDL_GetCurrentAudioDriver();
    ASSERT_NE(szDriver, nullptr);
    ::testing::Test::RecordProperty("audio_driver", szDriver);

    ASSERT_EQ(pDS->SetCooperativeLevel(hWnd, DSSCL_NORMAL), DS_OK);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 2205;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* pBuffer = nullptr;
    ASSERT_EQ(pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr), DS_OK);
    EXPECT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK) << "played by the output's own thread";

    IDirectSound* pSecond = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pSecond, nullptr), DS_OK);
    pSecond->Release();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the first object still holds the output";
    pDS->Release();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closed with the last object";
    EXPECT_EQ(pBuffer->Play(0, 0, 0), DSERR_NODRIVER);
    pBuffer->Release();
    EXPECT_EQ(host::GetLiveDirectSoundObjects(), 0);
    DestroyWindow(hWnd);
}

}  // namespace
