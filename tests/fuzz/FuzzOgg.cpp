// OGG files, as CMusic streams them: opened, looped from a point the input
// picks, played for a few frames' refills, and stopped. Each input is tried
// as it is, where damage mostly stops at a page's checksum, and again with
// every page's checksum made right, so that the damage reaches the decoder.

#include "FuzzSupport.h"
#include "host/HostControl.h"

#include <cstring>
#include <vector>

using quorvelLibrary::CMusic;

namespace {

fuzz::SLiveCounts g_baseline;

// The page checksum: CRC-32 of polynomial 0x04C11DB7, most significant bit
// first, from 0 and not inverted, with the checksum's own bytes as zeros.
uint32_t PageChecksum(const uint8_t* pBytes, size_t nBytes)
{
    uint32_t nSum = 0;
    for (size_t i = 0; i < nBytes; ++i) {
        const uint8_t nByte = i >= 22 && i < 26 ? 0 : pBytes[i];
        nSum ^= uint32_t(nByte) << 24;
        for (int nBit = 0; nBit < 8; ++nBit)
            nSum = (nSum & 0x80000000u) != 0 ? (nSum << 1) ^ 0x04C11DB7u : nSum << 1;
    }
    return nSum;
}

// Every whole page found from the start on gets its right checksum.
std::vector<uint8_t> WithRightChecksums(const uint8_t* pData, size_t nSize)
{
    std::vector<uint8_t> bytes(pData, pData + nSize);
    size_t nAt = 0;
    while (nAt + 27 <= bytes.size() && std::memcmp(&bytes[nAt], "OggS", 4) == 0) {
        const size_t nSegments = bytes[nAt + 26];
        if (nAt + 27 + nSegments > bytes.size())
            break;
        size_t nPage = 27 + nSegments;
        for (size_t i = 0; i < nSegments; ++i)
            nPage += bytes[nAt + 27 + i];
        if (nAt + nPage > bytes.size())
            break;
        const uint32_t nSum = PageChecksum(&bytes[nAt], nPage);
        for (int b = 0; b < 4; ++b)
            bytes[nAt + 22 + size_t(b)] = uint8_t(nSum >> (8 * b));
        nAt += nPage;
    }
    return bytes;
}

void Stream(const uint8_t* pData, size_t nSize, DWORD dwLoop, long lVolume)
{
    fuzz::WriteFile("input.ogg", pData, nSize);
    CMusic music;
    if (!music.Open("input.ogg"))
        return;
    music.SetLoopPoint(dwLoop);
    music.SetVolume(lVolume);
    music.Play(true);
    for (int nFrame = 0; nFrame < 4; ++nFrame) {
        music.Update();
        host::headless::RenderAudio(2205);
    }
    music.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::MakeWorkFolder();
    fuzz::CInWorkFolder inFolder;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!fuzz::OpenDisplay())
        fuzz::Stop("the display does not open");
    // A sound loaded once, so that the framework's DirectSound object, which
    // lives as long as the program, is there before the counts are taken.
    const uint8_t wave[] = {'R', 'I', 'F', 'F', 40,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't', ' ',
                            16,  0,   0,   0,   1,   0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,
                            2,   0,   16,  0,   'd', 'a', 't', 'a', 4,    0,    0,   0,   0,    1,    0,   2};
    fuzz::WriteFile("input.wav", wave, sizeof wave);
    {
        quorvelLibrary::CSound sound;
        sound.Load("input.wav");
    }
    g_baseline = fuzz::CountLiveObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    fuzz::CInWorkFolder inFolder;
    fuzz::CTail tail(pData, nSize);
    const DWORD dwLoop = DWORD(tail.Take(0, 255)) * 97;
    const long lVolume = -long(tail.Take(0, 255)) * 40;
    Stream(pData, nSize, dwLoop, lVolume);
    const std::vector<uint8_t> mended = WithRightChecksums(pData, nSize);
    Stream(mended.data(), mended.size(), dwLoop, lVolume);
    fuzz::DropDebugOutput();
    fuzz::ExpectLiveObjects(g_baseline, "an OGG file");
    return 0;
}
