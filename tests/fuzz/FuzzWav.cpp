// WAV files, as CSound reads them, played, set and copied.

#include "FuzzSupport.h"
#include "host/HostControl.h"

#include <cstring>
#include <vector>

using quorvelLibrary::CSound;

namespace {

fuzz::SLiveCounts g_baseline;

// A valid sound, loaded once so that the framework's DirectSound object,
// which lives as long as the program, is there before the counts are taken.
std::vector<uint8_t> SmallWave()
{
    std::vector<uint8_t> bytes;
    auto put32 = [&bytes](uint32_t n) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(n >> (8 * b)));
    };
    auto put16 = [&bytes](uint16_t n) {
        bytes.push_back(uint8_t(n));
        bytes.push_back(uint8_t(n >> 8));
    };
    auto tag = [&bytes](const char* sz) { bytes.insert(bytes.end(), sz, sz + std::strlen(sz)); };
    tag("RIFF");
    put32(36 + 8);
    tag("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    tag("data");
    put32(8);
    for (int i = 0; i < 4; ++i)
        put16(uint16_t(i * 1000));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::MakeWorkFolder();
    fuzz::CInWorkFolder inFolder;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!fuzz::OpenDisplay())
        fuzz::Stop("the display does not open");
    const std::vector<uint8_t> wave = SmallWave();
    fuzz::WriteFile("input.wav", wave.data(), wave.size());
    {
        CSound sound;
        sound.Load("input.wav");
    }
    g_baseline = fuzz::CountLiveObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    fuzz::CInWorkFolder inFolder;
    fuzz::CTail tail(pData, nSize);
    const long lVolume = -long(tail.Take(0, 255)) * 40;
    const long lPan = long(tail.Take(-128, 127)) * 80;
    fuzz::WriteFile("input.wav", pData, nSize);
    {
        CSound sound;
        const bool bLoaded = sound.Load("input.wav");
        sound.SetVolume(lVolume);
        sound.SetPan(lPan);
        sound.Play();
        CSound copy(sound);
        copy.Play();
        if (bLoaded)
            host::headless::RenderAudio(64);
        sound.Stop();
        copy.Stop();
    }
    fuzz::DropDebugOutput();
    fuzz::ExpectLiveObjects(g_baseline, "a WAV file");
    return 0;
}
