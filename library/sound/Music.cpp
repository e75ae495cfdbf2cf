// Music: a file decoded a little at a time into a looping DirectSound buffer,
// refilled behind its play position each frame, as a Windows program streams.

#include "MusicSource.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace quorvelLibrary {

namespace {

// Two seconds of samples: far more than a frame's worth, so that a frame
// that comes late still finds music ahead of the play position.
const DWORD kBufferMilliseconds = 2000;

// Update steers by the play cursor, so its exact position is asked for; global focus keeps the
// music sounding while another window is in front, and ApplyVolume needs the volume control.
const DWORD kStreamFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;

// The loudest gain a volume gives, and back: hundredths of a decibel, with
// -10000 as silence.
double Amplitude(long lVolume)
{
    // A volume of -2000 gives 0.1. The minimum gives exactly 0 rather than 0.00001, so that a fade
    // can start from or reach true silence.
    return lVolume <= DSBVOLUME_MIN ? 0.0 : std::pow(10.0, double(lVolume) / 2000.0);
}

long VolumeOf(double fAmplitude)
{
    // Catches zero before the logarithm, which has no value there. Above that, a gain of 0.5 gives
    // 2000 * log10(0.5), rounded to -602.
    if (fAmplitude <= std::pow(10.0, double(DSBVOLUME_MIN) / 2000.0))
        return DSBVOLUME_MIN;
    return std::clamp(std::lround(2000.0 * std::log10(fAmplitude)), long(DSBVOLUME_MIN), long(DSBVOLUME_MAX));
}

}  // namespace

CMusic::CMusic()
    : m_pSource(nullptr),
      m_pBuffer(nullptr),
      m_dwBufferBytes(0),
      m_dwBlockAlign(0),
      m_dwLoopFrame(0),
      m_dwWriteAt(0),
      m_dwLastPlay(0),
      m_dwAheadBytes(0),
      m_bLoop(false),
      m_bPlaying(false),
      m_bPaused(false),
      m_bSourceDone(false),
      m_lVolume(DSBVOLUME_MAX),
      m_lFadeFrom(DSBVOLUME_MAX),
      m_lFadeTo(DSBVOLUME_MAX),
      m_dwFadeStart(0),
      m_dwFadeLength(0),
      m_bFading(false)
{
}

CMusic::~CMusic()
{
    Close();
}

// Leaves the object as if nothing were open, but keeps the volume and the loop point, which carry
// over to the next file.
void CMusic::Close()
{
    if (m_pBuffer != nullptr) {
        m_pBuffer->Stop();
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
    delete m_pSource;
    m_pSource = nullptr;
    m_bPlaying = false;
    m_bPaused = false;
    m_bFading = false;
}

bool CMusic::Open(const char* szFileName)
{
    Close();
    if (szFileName == nullptr)
        return false;
    CMusicSource* pSource = nullptr;
    try {
        std::string reason;
        pSource = OpenMusicSource(szFileName, reason);
        if (pSource == nullptr) {
            QuorvelSayLoadFailure("music", szFileName, reason.c_str());
            return false;
        }
    } catch (const std::bad_alloc&) {
        QuorvelSayLoadFailure("music", szFileName, "not enough memory to open it");
        return false;
    }
    // The device is shared with the sound effects, and whichever needs it first creates it.
    // Creation does nothing without a window, hence the second test.
    if (CSound::m_pDS == nullptr)
        CSound::CreateDirectSound(GetHWnd());
    if (CSound::m_pDS == nullptr) {
        delete pSource;
        return false;
    }
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = pSource->GetChannels();
    format.nSamplesPerSec = pSource->GetRate();
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = kStreamFlags;
    // The product is taken in 64 bits so that it cannot overflow before the division. Stereo at
    // 44100 Hz gives 176400 bytes a second and a buffer of 352800.
    desc.dwBufferBytes = DWORD(uint64_t(format.nAvgBytesPerSec) * kBufferMilliseconds / 1000);
    // A whole number of frames, so that the wrap at the buffer's end never splits one.
    desc.dwBufferBytes -= desc.dwBufferBytes % format.nBlockAlign;
    desc.lpwfxFormat = &format;
    if (FAILED(CSound::m_pDS->CreateSoundBuffer(&desc, &m_pBuffer, nullptr))) {
        m_pBuffer = nullptr;
        delete pSource;
        return false;
    }
    // The source is kept only once the buffer exists. Play tests the buffer alone and relies on a
    // source being there with it.
    m_pSource = pSource;
    m_dwBufferBytes = desc.dwBufferBytes;
    m_dwBlockAlign = format.nBlockAlign;
    ApplyVolume(m_lVolume);
    return true;
}

void CMusic::SetLoopPoint(DWORD dwFrame)
{
    m_dwLoopFrame = dwFrame;
}

// Starts over from the first frame, also when already playing. The buffer is stopped and filled
// completely before it sounds, so no old samples are heard.
void CMusic::Play(bool bLoop)
{
    if (m_pBuffer == nullptr)
        return;
    m_pBuffer->Stop();
    m_bLoop = bLoop;
    m_bSourceDone = false;
    m_dwAheadBytes = 0;
    if (!m_pSource->Seek(0)) {
        Halt();
        return;
    }
    m_pBuffer->SetCurrentPosition(0);
    m_dwWriteAt = 0;
    m_dwLastPlay = 0;
    // Filling the whole buffer brings the write position back to 0, level with the play position:
    // in Update, equal positions mean there is nothing to refill.
    Fill(0, m_dwBufferBytes);
    if (m_bSourceDone && m_dwAheadBytes == 0) {
        Halt();
        return;
    }
    // The buffer itself loops whatever bLoop says, since it is a ring; Update decides when the
    // music is over.
    m_bPlaying = SUCCEEDED(m_pBuffer->Play(0, 0, DSBPLAY_LOOPING));
    m_bPaused = false;
}

void CMusic::Pause()
{
    if (m_bPlaying && !m_bPaused && m_pBuffer != nullptr) {
        m_pBuffer->Stop();
        m_bPaused = true;
    }
}

void CMusic::Resume()
{
    // If the buffer does not start, the music stays paused and Resume can be called again.
    if (m_bPlaying && m_bPaused && m_pBuffer != nullptr)
        m_bPaused = FAILED(m_pBuffer->Play(0, 0, DSBPLAY_LOOPING));
}

void CMusic::Stop()
{
    Halt();
    if (m_pSource != nullptr)
        m_pSource->Seek(0);
}

// Stops the sound without touching the source, for Stop and for the ways Play gives up.
void CMusic::Halt()
{
    if (m_pBuffer != nullptr)
        m_pBuffer->Stop();
    m_bPlaying = false;
    m_bPaused = false;
}

bool CMusic::IsPlaying() const
{
    return m_bPlaying && !m_bPaused;
}

void CMusic::SetVolume(long lVolume)
{
    m_bFading = false;
    m_lVolume = std::clamp(lVolume, long(DSBVOLUME_MIN), long(DSBVOLUME_MAX));
    ApplyVolume(m_lVolume);
}

long CMusic::GetVolume() const
{
    return m_lVolume;
}

// Only notes the fade; Update carries it out. It starts from the present volume, which Update
// keeps current, so a fade begun during another goes on without a jump. A fade to the minimum ends
// by stopping the music, and the volume then stays at the minimum for a later Play.
void CMusic::FadeTo(long lVolume, DWORD dwMilliseconds)
{
    lVolume = std::clamp(lVolume, long(DSBVOLUME_MIN), long(DSBVOLUME_MAX));
    if (dwMilliseconds == 0) {
        SetVolume(lVolume);
        if (lVolume == DSBVOLUME_MIN)
            Stop();
        return;
    }
    m_lFadeFrom = m_lVolume;
    m_lFadeTo = lVolume;
    m_dwFadeStart = timeGetTime();
    m_dwFadeLength = dwMilliseconds;
    m_bFading = true;
}

void CMusic::ApplyVolume(long lVolume)
{
    if (m_pBuffer != nullptr)
        m_pBuffer->SetVolume(LONG(lVolume));
}

void CMusic::Exec()
{
    Update();
}

void CMusic::Update()
{
    if (m_bFading) {
        // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to
        // 0x00000100 is 512.
        const DWORD dwElapsed = timeGetTime() - m_dwFadeStart;
        if (dwElapsed >= m_dwFadeLength) {
            m_bFading = false;
            m_lVolume = m_lFadeTo;
            if (m_lVolume == DSBVOLUME_MIN)
                Stop();
        } else {
            const double fFrom = Amplitude(m_lFadeFrom);
            const double fTo = Amplitude(m_lFadeTo);
            // The gain moves in a straight line, not the decibels: halfway from 0 to -10000 the
            // gain is 0.5, a volume of -602, not -5000.
            m_lVolume = VolumeOf(fFrom + (fTo - fFrom) * double(dwElapsed) / double(m_dwFadeLength));
        }
        ApplyVolume(m_lVolume);
    }
    // Placed after the fade, so a fade runs on while the music is paused.
    if (!m_bPlaying || m_bPaused || m_pBuffer == nullptr)
        return;
    DWORD dwPlay = 0;
    if (FAILED(m_pBuffer->GetCurrentPosition(&dwPlay, nullptr)) || dwPlay >= m_dwBufferBytes)
        return;
    // The distance around the ring: in 352800 bytes, from 350000 to 2000 is 4800. A full lap
    // between two calls would count as nothing, so Update must run well within the buffer's two
    // seconds.
    const DWORD dwPlayed = (dwPlay + m_dwBufferBytes - m_dwLastPlay) % m_dwBufferBytes;
    m_dwLastPlay = dwPlay;
    // Once the source is done, silence is played too, which the count leaves out; the minimum
    // keeps it from wrapping below zero.
    m_dwAheadBytes -= std::min(dwPlayed, m_dwAheadBytes);
    if (m_bSourceDone && m_dwAheadBytes == 0) {
        // What is left in the buffer is silence: the music has ended.
        Stop();
        return;
    }
    // Refills from the write position up to the play position, which is the part already heard.
    Fill(m_dwWriteAt, (dwPlay + m_dwBufferBytes - m_dwWriteAt) % m_dwBufferBytes);
}

void CMusic::Fill(DWORD dwOffset, DWORD dwBytes)
{
    if (dwBytes == 0)
        return;
    void* pFirst = nullptr;
    void* pSecond = nullptr;
    DWORD dwFirst = 0;
    DWORD dwSecond = 0;
    // A failed lock changes neither write position nor count, so the next Update asks for this
    // stretch again. A stretch that crosses the buffer's end comes back as two parts.
    if (FAILED(m_pBuffer->Lock(dwOffset, dwBytes, &pFirst, &dwFirst, &pSecond, &dwSecond, 0)))
        return;
    DWORD dwMusic = FillPart(static_cast<BYTE*>(pFirst), dwFirst);
    if (pSecond != nullptr)
        dwMusic += FillPart(static_cast<BYTE*>(pSecond), dwSecond);
    m_pBuffer->Unlock(pFirst, dwFirst, pSecond, dwSecond);
    // Counts music without the silence behind it, so that zero with the source done marks the end;
    // the write position below moves over both.
    m_dwAheadBytes += dwMusic;
    m_dwWriteAt = (dwOffset + dwFirst + dwSecond) % m_dwBufferBytes;
}

// Fills one locked part and returns how many of its bytes are music. Reads repeat until the part
// is full or the source is done.
DWORD CMusic::FillPart(BYTE* pPart, DWORD dwBytes)
{
    const size_t nFrames = dwBytes / m_dwBlockAlign;
    size_t nDone = 0;
    bool bJustLooped = false;
    while (nDone < nFrames && !m_bSourceDone) {
        int16_t* pSamples = reinterpret_cast<int16_t*>(pPart + nDone * m_dwBlockAlign);
        const long nGot = m_pSource->Read(pSamples, nFrames - nDone);
        // Damage met while playing is treated as the end: what was decoded before it still plays
        // out.
        if (nGot < 0) {
            QuorvelSayLoadFailure("music", "(playing)", m_pSource->GetFault().c_str());
            m_bSourceDone = true;
            break;
        }
        nDone += size_t(nGot);
        if (nGot > 0) {
            bJustLooped = false;
            continue;
        }
        // At the end: a looped play goes on from its loop point, unless that
        // gave nothing either, which would loop for ever.
        const uint64_t nLoop = m_dwLoopFrame < m_pSource->GetLength() ? m_dwLoopFrame : 0;
        if (!m_bLoop || bJustLooped || !m_pSource->Seek(nLoop)) {
            m_bSourceDone = true;
            break;
        }
        bJustLooped = true;
    }
    // Zero is silence in 16-bit samples. Without it the looping buffer would repeat what it held a
    // lap ago.
    std::memset(pPart + nDone * m_dwBlockAlign, 0, dwBytes - nDone * m_dwBlockAlign);
    return DWORD(nDone * m_dwBlockAlign);
}

}  // namespace quorvelLibrary
