/*
 * Turns the samples of a WAV file into 16-bit music. Open checks the header and builds a source
 * only for a format that Convert can handle; Read then takes the next frames from the file in one
 * piece and converts them sample by sample. Read counts on the file standing at frame m_nNext, so
 * Seek sets the two together, and m_nLength less m_nNext is what remains to play.
 */
#include "WavMusicSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace quorvelLibrary {

namespace {

// WINMM's tags for floating-point samples and for an extensible format.
const WORD kFormatFloat = 3;
const WORD kFormatExtensible = 0xFFFE;

// The sample type an extensible format names: the first four bytes of its
// subformat, after the valid bits and the channel mask.
WORD ExtensibleType(const SWavFormat& format)
{
    // Without exactly 22 bytes of extension the type is 0, which Open takes for neither PCM nor
    // floats. Otherwise bytes 6 and 7, low byte first, give it: 03 00 is 3, floats.
    if (format.m_common.cbSize != sizeof format.m_extension)
        return 0;
    return WORD(format.m_extension[6] | (format.m_extension[7] << 8));
}

}  // namespace

CWavMusicSource* CWavMusicSource::Open(FILE* pFile, std::string& reason)
{
    SWavFormat format;
    DWORD dwDataBytes = 0;
    switch (ReadWavHeader(pFile, format, dwDataBytes)) {
    case EWavFault::kNone:
        break;
    case EWavFault::kNotRiff:
        reason = "neither an OGG nor a RIFF file";
        break;
    case EWavFault::kNotWave:
        reason = "a RIFF file without a WAVE format chunk first";
        break;
    case EWavFault::kNoData:
        reason = "a WAV file without a data chunk";
        break;
    case EWavFault::kDataCutShort:
        reason = "a WAV file cut short in its samples";
        break;
    }
    // The reason doubles as the failure flag, so it must come in empty, or a good file is refused.
    if (!reason.empty()) {
        std::fclose(pFile);
        return nullptr;
    }
    const WAVEFORMATEX& common = format.m_common;
    WORD wType = common.wFormatTag;
    if (wType == kFormatExtensible)
        wType = ExtensibleType(format);
    const bool bPcm = wType == WAVE_FORMAT_PCM && (common.wBitsPerSample == 8 || common.wBitsPerSample == 16 ||
                                                   common.wBitsPerSample == 24 || common.wBitsPerSample == 32);
    const bool bFloat = wType == kFormatFloat && common.wBitsPerSample == 32;
    // Read steps through a frame by wBitsPerSample / 8 but sizes its buffer by nBlockAlign, so the
    // two must agree: 24-bit stereo needs 2 * 24 / 8 = 6. This also keeps the division for the
    // length from dividing by zero.
    if (!bPcm && !bFloat)
        reason = "a WAV sample format that does not play (neither 8, 16, 24 or 32-bit PCM nor 32-bit floats)";
    else if (common.nChannels != 1 && common.nChannels != 2)
        reason = "a WAV file of other than one or two channels";
    else if (common.nBlockAlign != common.nChannels * common.wBitsPerSample / 8)
        reason = "a WAV file whose block size does not fit its samples";
    else if (common.nSamplesPerSec < DSBFREQUENCY_MIN || common.nSamplesPerSec > DSBFREQUENCY_MAX)
        reason = "a WAV file at a rate that does not play (not 100 to 200000 a second)";
    const long nDataStart = std::ftell(pFile);
    if (reason.empty() && nDataStart < 0)
        reason = "a WAV file that cannot be read";
    if (!reason.empty()) {
        std::fclose(pFile);
        return nullptr;
    }
    CWavMusicSource* pSource = new CWavMusicSource(pFile, common, bFloat, nDataStart);
    // Counted in whole frames: 1002 bytes at 4 a frame make 250, and the last 2 bytes are not
    // played.
    pSource->m_nLength = dwDataBytes / common.nBlockAlign;
    return pSource;
}

CWavMusicSource::CWavMusicSource(FILE* pFile, const WAVEFORMATEX& format, bool bFloat, long nDataStart)
    : m_pFile(pFile),
      m_wBits(format.wBitsPerSample),
      m_wBlockAlign(format.nBlockAlign),
      m_bFloat(bFloat),
      m_nDataStart(nDataStart)
{
    m_dwRate = format.nSamplesPerSec;
    m_wChannels = format.nChannels;
}

CWavMusicSource::~CWavMusicSource()
{
    std::fclose(m_pFile);
}

int16_t CWavMusicSource::Convert(const BYTE* pSample) const
{
    if (m_bFloat) {
        // Full scale is -1 to 1; beyond it the sample is clipped.
        float fSample;
        std::memcpy(&fSample, pSample, sizeof fSample);
        // A NaN fails the first comparison and becomes -1. Full scale 1.0 comes to 32768, one more
        // than 16 bits hold, hence the limit of 32767 below.
        const float fClipped = fSample >= -1.0f ? (fSample <= 1.0f ? fSample : 1.0f) : -1.0f;
        return int16_t(std::min<long>(32767, std::lround(fClipped * 32768.0f)));
    }
    // Eight-bit samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
    if (m_wBits == 8)
        return int16_t((int(pSample[0]) - 128) * 256);
    // Wider samples keep their two most significant bytes.
    int16_t nSample;
    // The copy starts at byte 0, 1 or 2 for 16, 24 or 32 bits.
    std::memcpy(&nSample, pSample + m_wBits / 8 - 2, sizeof nSample);
    return nSample;
}

long CWavMusicSource::Read(int16_t* pSamples, size_t nFrames)
{
    // At the end this leaves 0 frames, and Read returns 0 rather than the -1 of a failure.
    nFrames = size_t(std::min<uint64_t>(nFrames, m_nLength - m_nNext));
    try {
        m_bytes.resize(nFrames * m_wBlockAlign);
    } catch (const std::bad_alloc&) {
        m_fault = "not enough memory to read the WAV file";
        return -1;
    }
    const size_t nRead = std::fread(m_bytes.data(), 1, m_bytes.size(), m_pFile);
    if (nRead != m_bytes.size()) {
        m_fault = "the WAV file could not be read to its end";
        return -1;
    }
    const size_t nSampleBytes = m_wBits / 8;
    for (size_t i = 0; i < nFrames * m_wChannels; ++i)
        pSamples[i] = Convert(m_bytes.data() + i * nSampleBytes);
    m_nNext += nFrames;
    return long(nFrames);
}

bool CWavMusicSource::Seek(uint64_t nFrame)
{
    // Seeking to m_nLength itself is allowed; the next Read then gives 0 frames.
    if (nFrame > m_nLength)
        return false;
    const uint64_t nOffset = uint64_t(m_nDataStart) + nFrame * m_wBlockAlign;
    if (nOffset > uint64_t(LONG_MAX) || std::fseek(m_pFile, long(nOffset), SEEK_SET) != 0)
        return false;
    m_nNext = nFrame;
    return true;
}

}  // namespace quorvelLibrary
