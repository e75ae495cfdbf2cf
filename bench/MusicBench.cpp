// What streamed music costs the processor: two minutes of a 44100 Hz stereo
// tune, looped, refilled a frame at a time as a program does and mixed into
// the output as the sound device would pull it, on the headless backend so
// that nothing else runs. The figure is the processor time per second of
// music, as a share of one core, for the OGG file (decoding and mixing) and
// for the same music as a WAV file (reading and mixing), beside the mixer
// alone with nothing playing.

#include "CpuTime.h"
#include "host/HostControl.h"
#include "quorvelLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using quorvelLibrary::CMusic;

namespace {

const int kSeconds = 120;
const int kFramesPerSecond = 60;
const size_t kFrameSamples = 44100 / kFramesPerSecond;

// The processor seconds nSeconds of output take, with the music playing
// (or nothing, for null).
double Measure(CMusic* pMusic)
{
    if (pMusic != nullptr)
        pMusic->Play(true);
    const double fStart = bench::CpuSeconds();
    for (int i = 0; i < kSeconds * kFramesPerSecond; ++i) {
        if (pMusic != nullptr)
            pMusic->Update();
        host::headless::RenderAudio(kFrameSamples);
    }
    const double fSpent = bench::CpuSeconds() - fStart;
    if (pMusic != nullptr)
        pMusic->Stop();
    return fSpent;
}

// The tune as a WAV file of the same samples, made by playing it once.
bool WriteWav(const char* szOgg, const char* szWav)
{
    CMusic music;
    if (!music.Open(szOgg))
        return false;
    music.Play(false);
    std::vector<int16_t> samples;
    while (music.IsPlaying()) {
        music.Update();
        const std::vector<int16_t> part = host::headless::RenderAudio(kFrameSamples);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    FILE* pFile = std::fopen(szWav, "wb");
    if (pFile == nullptr)
        return false;
    const uint32_t nData = uint32_t(samples.size() * 2);
    const uint32_t header[] = {0x46464952, 36 + nData, 0x45564157, 0x20746D66, 16,   0x00020001,
                               44100,      44100 * 4,  0x00100004, 0x61746164, nData};
    const bool bWritten = std::fwrite(header, sizeof header, 1, pFile) == 1 &&
                          std::fwrite(samples.data(), 2, samples.size(), pFile) == samples.size();
    return std::fclose(pFile) == 0 && bWritten;
}

void Report(const char* szWhat, double fSpent)
{
    const double fShare = 100.0 * fSpent / kSeconds;
    std::printf("music_bench: %-34s %8.1f ms for %d s of music: %.3f %% of one core%s\n", szWhat, fSpent * 1000.0,
                kSeconds, fShare, fShare <= 1.0 ? "" : " (over the 1 % goal)");
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    if (!host::headless::IsActive()) {
        std::fprintf(stderr, "music_bench: run it with QUORVEL_BACKEND=headless\n");
        return 2;
    }
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "MUSIC BENCH";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    const char* szOgg = QUORVEL_BENCH_TUNE;
    const std::string wav = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                            "/music-bench-tune.wav";
    int nExit = 0;
    {
        CMusic ogg;
        CMusic plain;
        if (!ogg.Open(szOgg) || !WriteWav(szOgg, wav.c_str()) || !plain.Open(wav.c_str())) {
            std::fprintf(stderr, "music_bench: the tune does not open\n");
            nExit = 1;
        } else {
            const double fMixer = Measure(nullptr);
            const double fOgg = Measure(&ogg);
            const double fWav = Measure(&plain);
            Report("the mixer alone, nothing playing", fMixer);
            Report("OGG Vorbis, 44100 Hz stereo", fOgg);
            Report("WAV, 16-bit 44100 Hz stereo", fWav);
            nExit = 100.0 * fOgg / kSeconds <= 1.0 ? 0 : 3;
        }
    }
    std::remove(wav.c_str());
    world.Uninitialize();
    return nExit;
}
