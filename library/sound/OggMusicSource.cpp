/*
 * Checks an Ogg file's pages, opens stb_vorbis on it and hands out 16-bit interleaved frames on
 * request. Open refuses a file before any source exists, giving a reason and closing the file;
 * after that the source owns file, decoder and decoder memory together. Opening, reading, seeking
 * and closing the decoder each happen while a CInUse on that source's memory is alive, and a new
 * call of that kind needs the same. Read and Seek share the decoder's position, so a read goes on
 * from the last read or seek.
 */
#include "OggMusicSource.h"

#include "OggPages.h"
#include "VorbisMemory.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace quorvelLibrary {

namespace {

const char* DecoderFault(int nError)
{
    switch (nError) {
    case VORBIS_outofmem:
        return "not enough memory to decode the Vorbis stream";
    case VORBIS_invalid_first_page:
    case VORBIS_missing_capture_pattern:
        return "an Ogg file without a Vorbis stream first";
    case VORBIS_unexpected_eof:
        return "a Vorbis stream cut short";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_invalid_stream:
    case VORBIS_bad_packet_type:
    case VORBIS_cant_find_last_page:
    case VORBIS_seek_failed:
        return "a damaged Vorbis stream";
    case VORBIS_feature_not_supported:
        return "a Vorbis stream that uses what the decoder does not support";
    default:
        return "a Vorbis stream that does not decode";
    }
}

}  // namespace

COggMusicSource* COggMusicSource::Open(FILE* pFile, std::string& reason)
{
    // An empty reason means the pages passed, and it stays empty until a check below fills it.
    reason = CheckOggPages(pFile);
    if (!reason.empty()) {
        std::fclose(pFile);
        return nullptr;
    }
    // The decoder's memory is the source's, from the start: whatever a
    // damaged setup leaves behind goes with it.
    std::unique_ptr<CVorbisMemory> pMemory(new CVorbisMemory);
    stb_vorbis* pVorbis = nullptr;
    int nError = 0;
    {
        const CVorbisMemory::CInUse inUse(*pMemory);
        // The 0 leaves the file open when the decoder closes, so each failure path here closes it
        // itself.
        pVorbis = stb_vorbis_open_file(pFile, 0, &nError, nullptr);
    }
    if (pVorbis == nullptr) {
        reason = DecoderFault(nError);
        std::fclose(pFile);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(pVorbis);
    if (info.channels != 1 && info.channels != 2)
        reason = "a Vorbis stream of other than one or two channels";
    else if (info.sample_rate < DSBFREQUENCY_MIN || info.sample_rate > DSBFREQUENCY_MAX)
        reason = "a Vorbis stream at a rate that does not play (not 100 to 200000 a second)";
    if (!reason.empty()) {
        const CVorbisMemory::CInUse inUse(*pMemory);
        stb_vorbis_close(pVorbis);
        std::fclose(pFile);
        return nullptr;
    }
    COggMusicSource* pSource = new COggMusicSource(pFile, pVorbis, std::move(pMemory));
    pSource->m_dwRate = info.sample_rate;
    pSource->m_wChannels = WORD(info.channels);
    pSource->m_nLength = stb_vorbis_stream_length_in_samples(pVorbis);
    return pSource;
}

COggMusicSource::COggMusicSource(FILE* pFile, stb_vorbis* pVorbis, std::unique_ptr<CVorbisMemory> pMemory)
    : m_pFile(pFile), m_pVorbis(pVorbis), m_pMemory(std::move(pMemory))
{
}

// The decoder goes first, while its file and memory still exist; the memory member is destroyed
// after this body.
COggMusicSource::~COggMusicSource()
{
    const CVorbisMemory::CInUse inUse(*m_pMemory);
    stb_vorbis_close(m_pVorbis);
    std::fclose(m_pFile);
}

long COggMusicSource::Read(int16_t* pSamples, size_t nFrames)
{
    const CVorbisMemory::CInUse inUse(*m_pMemory);
    size_t nDone = 0;
    while (nDone < nFrames) {
        // The decoder takes its count of shorts as an int. For stereo the cap is 536870911 frames,
        // or 1073741822 shorts, which fits.
        const size_t nAsk = std::min<size_t>(nFrames - nDone, INT_MAX / 2 / m_wChannels);
        // It is asked in shorts but answers in frames, hence the channel factor on the way in
        // only.
        const int nGot = stb_vorbis_get_samples_short_interleaved(
            m_pVorbis, m_wChannels, pSamples + nDone * m_wChannels, int(nAsk * m_wChannels));
        if (nGot <= 0)
            break;
        nDone += size_t(nGot);
    }
    if (nDone < nFrames) {
        const int nError = stb_vorbis_get_error(m_pVorbis);
        // A short read without a real error is the end of the music. Running out of data counts as
        // that too, as Open has already checked that the pages are whole.
        if (nError != VORBIS__no_error && nError != VORBIS_need_more_data && nError != VORBIS_unexpected_eof) {
            m_fault = DecoderFault(nError);
            return -1;
        }
    }
    m_nNext += nDone;
    return long(nDone);
}

bool COggMusicSource::Seek(uint64_t nFrame)
{
    // The decoder seeks by a 32-bit frame number; 4294967296 would otherwise turn into 0.
    if (nFrame > UINT_MAX)
        return false;
    const CVorbisMemory::CInUse inUse(*m_pMemory);
    const bool bDone = nFrame == 0 ? stb_vorbis_seek_start(m_pVorbis) != 0
                                   : stb_vorbis_seek(m_pVorbis, unsigned(nFrame)) != 0;
    if (bDone)
        m_nNext = nFrame;
    return bDone;
}

}  // namespace quorvelLibrary
