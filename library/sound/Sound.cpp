// Sound effects: a PCM WAV file read into one DirectSound buffer, played
// from its start, and duplicated so that copies share the samples.

#include "WavHeader.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace quorvelLibrary {

namespace {

// The debugger texts, in code page 932.
// ファイルが開けません
const char kTextCannotOpen[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
// RIFFフォーマットではありません
const char kTextNotRiff[] =
    "RIFF\x83\x74\x83\x48\x81\x5B\x83\x7D\x83\x62\x83\x67\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// WAVEフォーマットではないか、フォーマット定義がありません。
const char kTextNotWave[] =
    "WAVE\x83\x74\x83\x48\x81\x5B\x83\x7D\x83\x62\x83\x67\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xA9\x81\x41\x83\x74"
    "\x83\x48\x81\x5B\x83\x7D\x83\x62\x83\x67\x92\xE8\x8B\x60\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "\x42";
// 波形データ定義が見つかりません。
const char kTextNoData[] =
    "\x94\x67\x8C\x60\x83\x66\x81\x5B\x83\x5E\x92\xE8\x8B\x60\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82"
    "\xB9\x82\xF1\x81\x42";

// The buffer follows its play position exactly, stays audible when the
// window is in the background, and takes volume, pan and rate settings.
const DWORD kBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                           DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;

// The plays of a sound beside its own buffer: duplicates made by
// PlayOverlapped, kept apart from the class so that its layout stays as it is.
const size_t kMaxPlays = 8;

struct SPlays {
    std::vector<IDirectSoundBuffer*> m_copies;
    // When each buffer last began to play, in plays counted: the sound's own
    // first, then the copies.
    std::vector<uint64_t> m_started;
    uint64_t m_nPlays = 0;
    long m_lVolume = DSBVOLUME_MAX;
    long m_lPan = DSBPAN_CENTER;
    DWORD m_dwFrequency = 0;
    bool m_bVolumeSet = false;
    bool m_bPanSet = false;
};

std::mutex& PlaysLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::unordered_map<const void*, SPlays>& PlaysOf()
{
    static std::unordered_map<const void*, SPlays> s_plays;
    return s_plays;
}

// Releases the copies a sound made; the next PlayOverlapped makes new ones.
void ReleasePlays(const void* pSound)
{
    std::vector<IDirectSoundBuffer*> copies;
    {
        std::lock_guard<std::mutex> guard(PlaysLock());
        auto it = PlaysOf().find(pSound);
        if (it == PlaysOf().end())
            return;
        copies.swap(it->second.m_copies);
        PlaysOf().erase(it);
    }
    for (IDirectSoundBuffer* pCopy : copies)
        pCopy->Release();
}

bool IsBufferPlaying(IDirectSoundBuffer* pBuffer)
{
    DWORD dwStatus = 0;
    return SUCCEEDED(pBuffer->GetStatus(&dwStatus)) && (dwStatus & DSBSTATUS_PLAYING) != 0;
}

// The one owner of the file that Load reads: it closes the file whichever
// way Load returns.
class CFileOwner {
public:
    explicit CFileOwner(FILE* pFile) : m_pFile(pFile) {}
    ~CFileOwner() { std::fclose(m_pFile); }
    CFileOwner(const CFileOwner&) = delete;
    CFileOwner& operator=(const CFileOwner&) = delete;

private:
    FILE* m_pFile;
};

// Reads what the file holds of nLength bytes; a file cut short leaves the
// rest as it was: a format's zeros, which the buffer's checks refuse, or a
// new buffer's silence.
void ReadWhatThereIs(void* pBuffer, size_t nLength, FILE* pFile)
{
    if (std::fread(pBuffer, 1, nLength, pFile) != nLength)
        return;
}

bool ReadTag(FILE* pFile, const char* szTag, size_t nLength)
{
    char buffer[8];
    return std::fread(buffer, 1, nLength, pFile) == nLength && std::memcmp(buffer, szTag, nLength) == 0;
}

// Slides a window of four bytes over the rest of the file, so that a tag is
// found wherever it begins, also right after a 'd'; false at the end of the file.
bool FindDataTag(FILE* pFile)
{
    char window[4] = {0, 0, 0, 0};
    size_t nHeld = 0;
    int nByte;
    while ((nByte = std::fgetc(pFile)) != EOF) {
        std::memmove(window, window + 1, 3);
        window[3] = char(nByte);
        if (nHeld < 4)
            ++nHeld;
        if (nHeld == 4 && std::memcmp(window, "data", 4) == 0)
            return true;
    }
    return false;
}

// The bytes from the current position to the end of the file, or -1.
long RemainingBytes(FILE* pFile)
{
    const long nHere = std::ftell(pFile);
    if (nHere < 0 || std::fseek(pFile, 0, SEEK_END) != 0)
        return -1;
    const long nEnd = std::ftell(pFile);
    if (std::fseek(pFile, nHere, SEEK_SET) != 0 || nEnd < nHere)
        return -1;
    return nEnd - nHere;
}

// The data size and its samples must both be in the file: a cut file would
// otherwise leave a buffer of unknown size or content.
bool ReadDataSize(FILE* pFile, DWORD& dwSize)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, pFile) != 4)
        return false;
    dwSize = DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    const long nRemaining = RemainingBytes(pFile);
    return nRemaining >= 0 && static_cast<unsigned long>(nRemaining) >= dwSize;
}

// Values beyond what DirectSound's 32 bits hold stay beyond its range.
LONG ToLong(long lValue)
{
    return LONG(std::clamp(lValue, long(INT32_MIN), long(INT32_MAX)));
}

}  // namespace

EWavFault ReadWavHeader(FILE* pFile, SWavFormat& format, DWORD& dwDataBytes)
{
    static_assert(offsetof(SWavFormat, m_extension) == 18, "the extension follows the common part as in the file");
    std::memset(&format, 0, sizeof format);
    if (!ReadTag(pFile, "RIFF", 4))
        return EWavFault::kNotRiff;
    std::fseek(pFile, 4, SEEK_CUR);
    if (!ReadTag(pFile, "WAVEfmt ", 8))
        return EWavFault::kNotWave;
    DWORD dwFormatBytes = 0;
    ReadWhatThereIs(&dwFormatBytes, 4, pFile);
    ReadWhatThereIs(&format.m_common, 16, pFile);
    format.m_common.cbSize = 0;
    WORD wExtensionBytes = 0;
    if (dwFormatBytes >= 16 + 2 + sizeof format.m_extension && std::fread(&wExtensionBytes, 1, 2, pFile) == 2 &&
        wExtensionBytes == sizeof format.m_extension &&
        std::fread(format.m_extension, 1, sizeof format.m_extension, pFile) == sizeof format.m_extension)
        format.m_common.cbSize = wExtensionBytes;
    if (!FindDataTag(pFile))
        return EWavFault::kNoData;
    if (!ReadDataSize(pFile, dwDataBytes))
        return EWavFault::kDataCutShort;
    return EWavFault::kNone;
}

IDirectSound* CSound::m_pDS = nullptr;

CSound::CSound() : m_pBuffer(nullptr) {}

CSound::CSound(const char* szFileName) : m_pBuffer(nullptr)
{
    Load(szFileName);
}

CSound::CSound(const CSound& other) : CGameObject(other), m_pBuffer(nullptr)
{
    if (m_pDS != nullptr && other.m_pBuffer != nullptr &&
        FAILED(m_pDS->DuplicateSoundBuffer(other.m_pBuffer, &m_pBuffer)))
        m_pBuffer = nullptr;
}

CSound::~CSound()
{
    ReleasePlays(this);
    if (m_pBuffer != nullptr) {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
}

CSound& CSound::operator=(const CSound& other)
{
    if (this == &other)
        return *this;
    ReleasePlays(this);
    if (m_pBuffer != nullptr) {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
    if (m_pDS != nullptr && other.m_pBuffer != nullptr &&
        FAILED(m_pDS->DuplicateSoundBuffer(other.m_pBuffer, &m_pBuffer)))
        m_pBuffer = nullptr;
    return *this;
}

bool CSound::Load(const char* szFileName)
{
    FILE* pFile = nullptr;
    if (fopen_s(&pFile, szFileName, "rb") != 0 || pFile == nullptr) {
        OutputDebugStringA(kTextCannotOpen);
        return false;
    }
    const CFileOwner owner(pFile);
    SWavFormat format;
    DWORD dwSize = 0;
    switch (ReadWavHeader(pFile, format, dwSize)) {
    case EWavFault::kNone:
        break;
    case EWavFault::kNotRiff:
        OutputDebugStringA(kTextNotRiff);
        return false;
    case EWavFault::kNotWave:
        OutputDebugStringA(kTextNotWave);
        return false;
    case EWavFault::kNoData:
        OutputDebugStringA(kTextNoData);
        return false;
    case EWavFault::kDataCutShort:
        return false;
    }

    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = kBufferFlags;
    desc.dwBufferBytes = dwSize;
    desc.dwReserved = 0;
    desc.lpwfxFormat = &format.m_common;

    ReleasePlays(this);
    if (m_pBuffer != nullptr) {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
    if (m_pDS == nullptr)
        CreateDirectSound(GetHWnd());
    if (m_pDS == nullptr)
        return false;
    if (FAILED(m_pDS->CreateSoundBuffer(&desc, &m_pBuffer, nullptr))) {
        m_pBuffer = nullptr;
        return false;
    }
    void* pSamples = nullptr;
    DWORD dwLocked = 0;
    if (FAILED(m_pBuffer->Lock(0, 0, &pSamples, &dwLocked, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        m_pBuffer->Release();
        m_pBuffer = nullptr;
        return false;
    }
    ReadWhatThereIs(pSamples, dwLocked, pFile);
    m_pBuffer->Unlock(pSamples, dwLocked, nullptr, 0);
    return true;
}

void CSound::Play()
{
    if (m_pBuffer == nullptr)
        return;
    m_pBuffer->Stop();
    m_pBuffer->SetCurrentPosition(0);
    m_pBuffer->Play(0, 0, 0);
}

void CSound::Stop()
{
    if (m_pBuffer != nullptr)
        m_pBuffer->Stop();
    std::lock_guard<std::mutex> guard(PlaysLock());
    auto it = PlaysOf().find(this);
    if (it != PlaysOf().end()) {
        for (IDirectSoundBuffer* pCopy : it->second.m_copies)
            pCopy->Stop();
    }
}

void CSound::SetVolume(long lVolume)
{
    if (m_pBuffer != nullptr)
        m_pBuffer->SetVolume(ToLong(lVolume));
    std::lock_guard<std::mutex> guard(PlaysLock());
    auto it = PlaysOf().find(this);
    if (it != PlaysOf().end()) {
        it->second.m_lVolume = lVolume;
        it->second.m_bVolumeSet = true;
        for (IDirectSoundBuffer* pCopy : it->second.m_copies)
            pCopy->SetVolume(ToLong(lVolume));
    }
}

void CSound::SetPan(long lPan)
{
    if (m_pBuffer != nullptr)
        m_pBuffer->SetPan(ToLong(lPan));
    std::lock_guard<std::mutex> guard(PlaysLock());
    auto it = PlaysOf().find(this);
    if (it != PlaysOf().end()) {
        it->second.m_lPan = lPan;
        it->second.m_bPanSet = true;
        for (IDirectSoundBuffer* pCopy : it->second.m_copies)
            pCopy->SetPan(ToLong(lPan));
    }
}

void CSound::SetFrequency(DWORD dwFrequency)
{
    if (m_pBuffer == nullptr)
        return;
    if (FAILED(m_pBuffer->SetFrequency(dwFrequency)))
        return;
    std::lock_guard<std::mutex> guard(PlaysLock());
    // Without memory to note the rate for copies still to come, there are
    // none yet that need it.
    try {
        SPlays& plays = PlaysOf()[this];
        plays.m_dwFrequency = dwFrequency;
        for (IDirectSoundBuffer* pCopy : plays.m_copies)
            pCopy->SetFrequency(dwFrequency);
    } catch (const std::bad_alloc&) {
    }
}

void CSound::PlayOverlapped()
{
    if (m_pBuffer == nullptr)
        return;
    IDirectSoundBuffer* pVoice = nullptr;
    // Without memory for one more play, the sound plays nothing new.
    try {
        std::lock_guard<std::mutex> guard(PlaysLock());
        SPlays& plays = PlaysOf()[this];
        plays.m_started.resize(plays.m_copies.size() + 1, 0);
        plays.m_copies.reserve(plays.m_copies.size() + 1);
        plays.m_started.reserve(plays.m_copies.size() + 2);
        size_t nVoice = 0;
        if (!IsBufferPlaying(m_pBuffer))
            pVoice = m_pBuffer;
        for (size_t i = 0; pVoice == nullptr && i < plays.m_copies.size(); ++i) {
            if (!IsBufferPlaying(plays.m_copies[i])) {
                pVoice = plays.m_copies[i];
                nVoice = i + 1;
            }
        }
        if (pVoice == nullptr && plays.m_copies.size() + 1 < kMaxPlays && m_pDS != nullptr) {
            IDirectSoundBuffer* pCopy = nullptr;
            if (SUCCEEDED(m_pDS->DuplicateSoundBuffer(m_pBuffer, &pCopy)) && pCopy != nullptr) {
                // A duplicate starts at the source's settings; these are set
                // again in case a system leaves one of them out.
                if (plays.m_bVolumeSet)
                    pCopy->SetVolume(ToLong(plays.m_lVolume));
                if (plays.m_bPanSet)
                    pCopy->SetPan(ToLong(plays.m_lPan));
                if (plays.m_dwFrequency != 0)
                    pCopy->SetFrequency(plays.m_dwFrequency);
                plays.m_copies.push_back(pCopy);
                plays.m_started.push_back(0);
                pVoice = pCopy;
                nVoice = plays.m_copies.size();
            }
        }
        if (pVoice == nullptr) {
            // Every play is busy: the one that began first starts again.
            nVoice = size_t(std::min_element(plays.m_started.begin(), plays.m_started.end()) - plays.m_started.begin());
            pVoice = nVoice == 0 ? m_pBuffer : plays.m_copies[nVoice - 1];
        }
        plays.m_started[nVoice] = ++plays.m_nPlays;
    } catch (const std::bad_alloc&) {
        return;
    }
    pVoice->Stop();
    pVoice->SetCurrentPosition(0);
    pVoice->Play(0, 0, 0);
}

void CSound::CreateDirectSound(HWND hWnd)
{
    // Without a window there is nothing to cooperate with, so no device is opened.
    if (m_pDS != nullptr || hWnd == nullptr)
        return;
    IDirectSound* pDS = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &pDS, nullptr)) || pDS == nullptr)
        return;
    if (FAILED(pDS->SetCooperativeLevel(hWnd, DSSCL_NORMAL))) {
        pDS->Release();
        return;
    }
    SetDirectSound(pDS);
    // The object made here is given back once, as the program ends; being
    // made after the platform's own state, this goes before it does.
    struct CRelease {
        ~CRelease() { ReleaseDirectSound(); }
    };
    static CRelease s_release;
}

void CSound::SetDirectSound(IDirectSound* pDS)
{
    m_pDS = pDS;
}

void CSound::ReleaseDirectSound()
{
    if (m_pDS != nullptr) {
        m_pDS->Release();
        m_pDS = nullptr;
    }
}

}  // namespace quorvelLibrary
