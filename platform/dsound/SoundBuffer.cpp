#include "SoundBuffer.h"

#include "DirectSoundObject.h"
#include "Mixer.h"
#include "core/Failures.h"
#include "core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace host {

namespace {

// How far ahead of the play cursor a playing buffer may be written safely.
const DWORD kWriteAheadFrames = CMixer::kFramesPerSecond / 100;

// Hundredths of a decibel as a 16.16 gain: -10000 is as good as silence.
int32_t Gain(LONG lHundredthsOfDecibel)
{
    return int32_t(std::lround(std::pow(10.0, double(lHundredthsOfDecibel) / 2000.0) * 65536.0));
}

}  // namespace

CDirectSoundBuffer::CDirectSoundBuffer(CDirectSound* pOwner, DWORD dwFlags, std::shared_ptr<SSoundSamples> pSamples)
    : m_pOwner(pOwner), m_dwFlags(dwFlags), m_pSamples(std::move(pSamples))
{
    m_dwFrequency = m_pSamples->m_format.nSamplesPerSec;
    m_nStep = (uint64_t(m_dwFrequency) << 32) / CMixer::kFramesPerSecond;
}

CDirectSoundBuffer::~CDirectSoundBuffer()
{
    if (m_pOwner != nullptr) {
        {
            std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
            CMixer::Get().Remove(this);
        }
        m_pOwner->Forget(this);
    }
}

CDirectSoundBuffer* CDirectSoundBuffer::Duplicate(CDirectSound* pOwner) const
{
    CDirectSoundBuffer* pCopy = new CDirectSoundBuffer(pOwner, m_dwFlags, m_pSamples);
    pCopy->m_lVolume = m_lVolume;
    pCopy->m_lPan = m_lPan;
    pCopy->m_dwFrequency = m_dwFrequency;
    pCopy->m_nStep = m_nStep;
    pCopy->UpdateGains();
    return pCopy;
}

void CDirectSoundBuffer::Detach()
{
    {
        std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
        CMixer::Get().Remove(this);
        m_bPlaying = false;
    }
    m_pOwner = nullptr;
}

DWORD CDirectSoundBuffer::FrameCount() const
{
    return DWORD(m_pSamples->m_bytes.size() / m_pSamples->m_format.nBlockAlign);
}

DWORD CDirectSoundBuffer::PlayCursor() const
{
    return DWORD(m_nPosition >> 32) * m_pSamples->m_format.nBlockAlign;
}

void CDirectSoundBuffer::UpdateGains()
{
    const int64_t nVolume = Gain(m_lVolume);
    // Panning turns one side down and leaves the other as it is.
    const int64_t nLeft = m_lPan > 0 ? Gain(-m_lPan) : 0x10000;
    const int64_t nRight = m_lPan < 0 ? Gain(m_lPan) : 0x10000;
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    m_nGainLeft = int32_t((nVolume * nLeft) >> 16);
    m_nGainRight = int32_t((nVolume * nRight) >> 16);
}

HRESULT WINAPI CDirectSoundBuffer::GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetCurrentPosition", DSERR_NODRIVER);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    const DWORD dwPlay = PlayCursor();
    if (pdwCurrentPlayCursor != nullptr)
        *pdwCurrentPlayCursor = dwPlay;
    if (pdwCurrentWriteCursor != nullptr) {
        const DWORD dwAhead = m_bPlaying ? kWriteAheadFrames * m_pSamples->m_format.nBlockAlign : 0;
        *pdwCurrentWriteCursor = DWORD((uint64_t(dwPlay) + dwAhead) % m_pSamples->m_bytes.size());
    }
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::GetVolume(LPLONG plVolume)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetVolume", DSERR_NODRIVER);
    if (plVolume == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetVolume", DSERR_INVALIDPARAM);
    if ((m_dwFlags & DSBCAPS_CTRLVOLUME) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetVolume", DSERR_CONTROLUNAVAIL);
    *plVolume = m_lVolume;
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::GetPan(LPLONG plPan)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetPan", DSERR_NODRIVER);
    if (plPan == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetPan", DSERR_INVALIDPARAM);
    if ((m_dwFlags & DSBCAPS_CTRLPAN) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetPan", DSERR_CONTROLUNAVAIL);
    *plPan = m_lPan;
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::GetFrequency(LPDWORD pdwFrequency)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetFrequency", DSERR_NODRIVER);
    if (pdwFrequency == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetFrequency", DSERR_INVALIDPARAM);
    if ((m_dwFlags & DSBCAPS_CTRLFREQUENCY) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetFrequency", DSERR_CONTROLUNAVAIL);
    *pdwFrequency = m_dwFrequency;
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::GetStatus(LPDWORD pdwStatus)
{
    if (pdwStatus == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::GetStatus", DSERR_INVALIDPARAM);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    *pdwStatus = 0;
    if (m_bPlaying)
        *pdwStatus = DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                                        LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags)
{
    HRESULT hr = DSERR_BUFFERLOST;
    if (ShouldFail("IDirectSoundBuffer::Lock", &hr))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Lock", hr);
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Lock", DSERR_NODRIVER);
    if (ppvAudioPtr1 == nullptr || pdwAudioBytes1 == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Lock", DSERR_INVALIDPARAM);
    const DWORD dwSize = DWORD(m_pSamples->m_bytes.size());
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    if ((dwFlags & DSBLOCK_ENTIREBUFFER) != 0) {
        dwOffset = 0;
        dwBytes = dwSize;
    } else {
        if ((dwFlags & DSBLOCK_FROMWRITECURSOR) != 0) {
            const DWORD dwAhead = m_bPlaying ? kWriteAheadFrames * m_pSamples->m_format.nBlockAlign : 0;
            dwOffset = DWORD((uint64_t(PlayCursor()) + dwAhead) % dwSize);
        }
        if (dwBytes == 0 || dwBytes > dwSize || dwOffset >= dwSize)
            return TraceResult(EService::kDsound, "IDirectSoundBuffer::Lock", DSERR_INVALIDPARAM);
    }
    // A region that runs past the end goes on at the start, as a second part.
    const DWORD dwFirst = std::min(dwBytes, dwSize - dwOffset);
    const DWORD dwSecond = ppvAudioPtr2 != nullptr ? dwBytes - dwFirst : 0;
    *ppvAudioPtr1 = m_pSamples->m_bytes.data() + dwOffset;
    *pdwAudioBytes1 = dwFirst;
    if (ppvAudioPtr2 != nullptr)
        *ppvAudioPtr2 = dwSecond != 0 ? m_pSamples->m_bytes.data() : nullptr;
    if (pdwAudioBytes2 != nullptr)
        *pdwAudioBytes2 = dwSecond;
    try {
        m_pSamples->m_locked.reserve(m_pSamples->m_locked.size() + 2);
    } catch (const std::bad_alloc&) {
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Lock", DSERR_OUTOFMEMORY);
    }
    ++m_pSamples->m_nLocks;
    m_pSamples->m_locked.push_back({dwOffset, dwOffset + dwFirst});
    if (dwSecond != 0)
        m_pSamples->m_locked.push_back({0, dwSecond});
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2, DWORD)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Unlock", DSERR_NODRIVER);
    const BYTE* pFirst = static_cast<const BYTE*>(pvAudioPtr1);
    const BYTE* pStart = m_pSamples->m_bytes.data();
    const size_t nSize = m_pSamples->m_bytes.size();
    if (pFirst == nullptr || pFirst < pStart || pFirst >= pStart + nSize || dwAudioBytes1 > nSize)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Unlock", DSERR_INVALIDPARAM);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    if (m_pSamples->m_nLocks == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Unlock", DSERR_INVALIDCALL);
    --m_pSamples->m_nLocks;
    // The region's ranges are those that begin where its parts do; what no
    // range matches (parts passed back other than as handed out) goes oldest first.
    std::vector<SSoundSamples::SRange>& locked = m_pSamples->m_locked;
    auto forget = [&locked](DWORD dwStart) {
        for (auto it = locked.begin(); it != locked.end(); ++it) {
            if (it->m_dwStart == dwStart) {
                locked.erase(it);
                return true;
            }
        }
        return false;
    };
    if (!forget(DWORD(pFirst - pStart)) && !locked.empty())
        locked.erase(locked.begin());
    const BYTE* pSecond = static_cast<const BYTE*>(pvAudioPtr2);
    if (pSecond == pStart && pFirst != pStart)
        forget(0);
    if (m_pSamples->m_nLocks == 0)
        locked.clear();
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags)
{
    HRESULT hr = DSERR_BUFFERLOST;
    if (ShouldFail("IDirectSoundBuffer::Play", &hr))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Play", hr);
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Play", DSERR_NODRIVER);
    if (dwReserved1 != 0 || (dwPriority != 0 && (m_dwFlags & DSBCAPS_LOCDEFER) == 0))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Play", DSERR_INVALIDPARAM);
    if (!m_pOwner->HasCooperativeLevel())
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Play", DSERR_PRIOLEVELNEEDED);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    // A buffer that is playing already goes on from where it is.
    m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
    if (!m_bPlaying) {
        m_bPlaying = true;
        CMixer::Get().Add(this);
    }
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::SetCurrentPosition(DWORD dwNewPosition)
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetCurrentPosition", DSERR_NODRIVER);
    if (dwNewPosition >= m_pSamples->m_bytes.size())
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetCurrentPosition", DSERR_INVALIDPARAM);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    m_nPosition = uint64_t(dwNewPosition / m_pSamples->m_format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::SetVolume(LONG lVolume)
{
    HRESULT hr = DSERR_INVALIDPARAM;
    if (ShouldFail("IDirectSoundBuffer::SetVolume", &hr))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetVolume", hr);
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetVolume", DSERR_NODRIVER);
    if ((m_dwFlags & DSBCAPS_CTRLVOLUME) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetVolume", DSERR_CONTROLUNAVAIL);
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetVolume", DSERR_INVALIDPARAM);
    m_lVolume = lVolume;
    UpdateGains();
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::SetPan(LONG lPan)
{
    HRESULT hr = DSERR_INVALIDPARAM;
    if (ShouldFail("IDirectSoundBuffer::SetPan", &hr))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetPan", hr);
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetPan", DSERR_NODRIVER);
    if ((m_dwFlags & DSBCAPS_CTRLPAN) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetPan", DSERR_CONTROLUNAVAIL);
    if (lPan < DSBPAN_LEFT || lPan > DSBPAN_RIGHT)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetPan", DSERR_INVALIDPARAM);
    m_lPan = lPan;
    UpdateGains();
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::SetFrequency(DWORD dwFrequency)
{
    HRESULT hr = DSERR_INVALIDPARAM;
    if (ShouldFail("IDirectSoundBuffer::SetFrequency", &hr))
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetFrequency", hr);
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetFrequency", DSERR_NODRIVER);
    if ((m_dwFlags & DSBCAPS_CTRLFREQUENCY) == 0)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetFrequency", DSERR_CONTROLUNAVAIL);
    // The original rate is the samples' own.
    if (dwFrequency == DSBFREQUENCY_ORIGINAL)
        dwFrequency = m_pSamples->m_format.nSamplesPerSec;
    if (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::SetFrequency", DSERR_INVALIDPARAM);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    m_dwFrequency = dwFrequency;
    m_nStep = (uint64_t(dwFrequency) << 32) / CMixer::kFramesPerSecond;
    return DS_OK;
}

HRESULT WINAPI CDirectSoundBuffer::Stop()
{
    if (m_pOwner == nullptr)
        return TraceResult(EService::kDsound, "IDirectSoundBuffer::Stop", DSERR_NODRIVER);
    std::lock_guard<std::mutex> guard(CMixer::Get().GetLock());
    if (m_bPlaying) {
        m_bPlaying = false;
        CMixer::Get().Remove(this);
    }
    return DS_OK;
}

void CDirectSoundBuffer::ReadFrame(DWORD nFrame, int32_t& nLeft, int32_t& nRight) const
{
    const WAVEFORMATEX& format = m_pSamples->m_format;
    const BYTE* pFrame = m_pSamples->m_bytes.data() + size_t(nFrame) * format.nBlockAlign;
    int32_t nSamples[2] = {0, 0};
    for (int i = 0; i < format.nChannels; ++i) {
        const BYTE* pSample = pFrame + size_t(i) * format.wBitsPerSample / 8;
        if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
            // Full scale is -1 to 1; beyond it the sample is clipped.
            float fSample;
            std::memcpy(&fSample, pSample, sizeof fSample);
            const float fClipped = fSample >= -1.0f ? (fSample <= 1.0f ? fSample : 1.0f) : -1.0f;
            nSamples[i] = std::min<int32_t>(32767, int32_t(std::lround(fClipped * 32768.0f)));
        } else if (format.wBitsPerSample == 8) {
            // Eight-bit samples are unsigned, silence at 128.
            nSamples[i] = (int32_t(pSample[0]) - 128) * 256;
        } else {
            // Wider samples are signed; their two most significant bytes are mixed.
            const size_t nBytes = format.wBitsPerSample / 8;
            int16_t nSample;
            std::memcpy(&nSample, pSample + nBytes - 2, sizeof nSample);
            nSamples[i] = nSample;
        }
    }
    nLeft = nSamples[0];
    nRight = format.nChannels == 2 ? nSamples[1] : nSamples[0];
}

bool CDirectSoundBuffer::ReadsLockedSamples(size_t nFrames) const
{
    // The frames the next nFrames of the mix read, the one after the last
    // too, from the play position on, round the end for a loop.
    const uint64_t nCount = FrameCount();
    const uint64_t nFirst = m_nPosition >> 32;
    const uint64_t nSpan = std::min<uint64_t>(((m_nStep * nFrames) >> 32) + 2, nCount);
    const DWORD dwAlign = m_pSamples->m_format.nBlockAlign;
    auto overlaps = [this](uint64_t nStart, uint64_t nEnd) {
        for (const SSoundSamples::SRange& range : m_pSamples->m_locked) {
            if (nStart < range.m_dwEnd && range.m_dwStart < nEnd)
                return true;
        }
        return false;
    };
    const uint64_t nEnd = nFirst + nSpan;
    if (overlaps(nFirst * dwAlign, std::min(nEnd, nCount) * dwAlign))
        return true;
    return m_bLooping && nEnd > nCount && overlaps(0, (nEnd - nCount) * dwAlign);
}

bool CDirectSoundBuffer::MixInto(int32_t* pMix, size_t nFrames)
{
    const DWORD nCount = FrameCount();
    if (nCount == 0) {
        m_bPlaying = false;
        return false;
    }
    // Samples that are being written are not played meanwhile.
    if (m_pSamples->m_nLocks > 0 && ReadsLockedSamples(nFrames))
        return true;
    const uint64_t nEnd = uint64_t(nCount) << 32;
    for (size_t i = 0; i < nFrames; ++i) {
        const DWORD nFrame = DWORD(m_nPosition >> 32);
        DWORD nNext = nFrame + 1;
        if (nNext >= nCount)
            nNext = m_bLooping ? 0 : nFrame;
        int32_t nLeft0, nRight0, nLeft1, nRight1;
        ReadFrame(nFrame, nLeft0, nRight0);
        ReadFrame(nNext, nLeft1, nRight1);
        // Between two samples of another rate, the straight line between
        // them; every product is rounded to the nearest, not down.
        const int64_t nFraction = int64_t(m_nPosition & 0xFFFFFFFF);
        const int64_t nLeft = nLeft0 + (((nLeft1 - nLeft0) * nFraction + 0x80000000LL) >> 32);
        const int64_t nRight = nRight0 + (((nRight1 - nRight0) * nFraction + 0x80000000LL) >> 32);
        pMix[2 * i] += int32_t((nLeft * m_nGainLeft + 0x8000) >> 16);
        pMix[2 * i + 1] += int32_t((nRight * m_nGainRight + 0x8000) >> 16);
        m_nPosition += m_nStep;
        if (m_nPosition >= nEnd) {
            if (!m_bLooping) {
                // A sound played once stops at its end, and its cursor goes back to the start.
                m_bPlaying = false;
                m_nPosition = 0;
                return false;
            }
            m_nPosition %= nEnd;
        }
    }
    return true;
}

}  // namespace host
