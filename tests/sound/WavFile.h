#pragma once
// WAV files made by the tests, chunk by chunk, so that each case can get
// exactly the bytes it is about; and the samples a sound is expected to play.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test {

typedef std::vector<uint8_t> WavBytes;

inline void AppendU16(WavBytes& bytes, uint32_t nValue)
{
    bytes.push_back(uint8_t(nValue));
    bytes.push_back(uint8_t(nValue >> 8));
}

inline void AppendU32(WavBytes& bytes, uint32_t nValue)
{
    AppendU16(bytes, nValue & 0xFFFF);
    AppendU16(bytes, nValue >> 16);
}

inline void AppendText(WavBytes& bytes, const char* szText)
{
    bytes.insert(bytes.end(), szText, szText + std::strlen(szText));
}

inline void Append(WavBytes& bytes, const WavBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A chunk: its tag, its size and its body.
inline WavBytes Chunk(const char* szTag, const WavBytes& body)
{
    WavBytes bytes;
    AppendText(bytes, szTag);
    AppendU32(bytes, uint32_t(body.size()));
    Append(bytes, body);
    return bytes;
}

// The 16 bytes of a PCM format, followed by nExtra bytes where a longer
// format chunk has them.
inline WavBytes Format(int nChannels, uint32_t nRate, int nBits, size_t nExtra = 0)
{
    WavBytes bytes;
    const uint32_t nBlockAlign = uint32_t(nChannels * nBits / 8);
    AppendU16(bytes, 1);
    AppendU16(bytes, uint32_t(nChannels));
    AppendU32(bytes, nRate);
    AppendU32(bytes, nRate * nBlockAlign);
    AppendU16(bytes, nBlockAlign);
    AppendU16(bytes, uint32_t(nBits));
    bytes.insert(bytes.end(), nExtra, 0);
    return bytes;
}

// The 40 bytes of an extensible format (tag 0xFFFE) whose sub-format is
// the format tag nSubFormat made a GUID, as WINMM's sub-formats are.
inline WavBytes ExtensibleFormat(int nChannels, uint32_t nRate, int nBits, uint32_t nSubFormat)
{
    WavBytes bytes = Format(nChannels, nRate, nBits);
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    AppendU16(bytes, 22);
    AppendU16(bytes, uint32_t(nBits));
    AppendU32(bytes, nChannels == 1 ? 0x4 : 0x3);
    AppendU32(bytes, nSubFormat);
    Append(bytes, WavBytes{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    return bytes;
}

// "RIFF", the size of the rest, "WAVE" and the chunks.
inline WavBytes Riff(const WavBytes& chunks)
{
    WavBytes bytes;
    AppendText(bytes, "RIFF");
    AppendU32(bytes, uint32_t(4 + chunks.size()));
    AppendText(bytes, "WAVE");
    Append(bytes, chunks);
    return bytes;
}

inline WavBytes Samples16(const std::vector<int16_t>& samples)
{
    WavBytes bytes;
    for (int16_t nSample : samples)
        AppendU16(bytes, uint16_t(nSample));
    return bytes;
}

// A test tone: no two neighbouring samples alike, small enough that a few of
// them added together stay within 16 bits.
inline std::vector<int16_t> Tone(size_t nCount, int nSeed = 1)
{
    std::vector<int16_t> samples(nCount);
    for (size_t i = 0; i < nCount; ++i)
        samples[i] = int16_t(int((i * 37 + size_t(nSeed) * 101) % 4001) - 2000);
    return samples;
}

// The usual file: 16-bit mono at the mixer's own rate, so that the mix holds
// the samples exactly.
inline WavBytes MonoWav(const std::vector<int16_t>& samples)
{
    WavBytes chunks = Chunk("fmt ", Format(1, 44100, 16));
    Append(chunks, Chunk("data", Samples16(samples)));
    return Riff(chunks);
}

}  // namespace test
