#include "DirectSoundObject.h"

#include "Mixer.h"
#include "SoundBuffer.h"
#include "core/Failures.h"
#include "win32/User32.h"

#include <algorithm>
#include <memory>
#include <new>

namespace host {

namespace {

bool IsPlayableFormat(const WAVEFORMATEX& format)
{
    // As the system's DirectSound does: whole-byte PCM up to 32 bits, and 32-bit floats.
    const bool bPcm = format.wFormatTag == WAVE_FORMAT_PCM &&
                      (format.wBitsPerSample == 8 || format.wBitsPerSample == 16 || format.wBitsPerSample == 24 ||
                       format.wBitsPerSample == 32);
    const bool bFloat = format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && format.wBitsPerSample == 32;
    if (!(bPcm || bFloat) || (format.nChannels != 1 && format.nChannels != 2))
        return false;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;
    return format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

}  // namespace

CDirectSound::~CDirectSound()
{
    // Buffers still held elsewhere fall silent and wait to be released.
    for (CDirectSoundBuffer* pBuffer : m_buffers)
        pBuffer->Detach();
    m_buffers.clear();
    CMixer::Get().CloseOutput();
}

void CDirectSound::Forget(CDirectSoundBuffer* pBuffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), pBuffer), m_buffers.end());
}

HRESULT WINAPI CDirectSound::SetCooperativeLevel(HWND hwnd, DWORD dwLevel)
{
    HRESULT hr = DSERR_INVALIDPARAM;
    if (ShouldFail("IDirectSound::SetCooperativeLevel", &hr))
        return hr;
    if (dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY || !IsWindow(hwnd))
        return DSERR_INVALIDPARAM;
    m_dwLevel = dwLevel;
    return DS_OK;
}

HRESULT WINAPI CDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                               LPUNKNOWN pUnkOuter)
{
    if (ppDSBuffer == nullptr || pcDSBufferDesc == nullptr)
        return DSERR_INVALIDPARAM;
    *ppDSBuffer = nullptr;
    if (pUnkOuter != nullptr)
        return DSERR_NOAGGREGATION;
    if (pcDSBufferDesc->dwSize != sizeof(DSBUFFERDESC))
        return DSERR_INVALIDPARAM;
    HRESULT hr = DSERR_OUTOFMEMORY;
    if (ShouldFail("IDirectSound::CreateSoundBuffer", &hr))
        return hr;
    // The primary buffer is the mixer's own; programs get secondary ones.
    if ((pcDSBufferDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0)
        return DSERR_UNSUPPORTED;
    if (pcDSBufferDesc->lpwfxFormat == nullptr)
        return DSERR_INVALIDPARAM;
    if (!IsPlayableFormat(*pcDSBufferDesc->lpwfxFormat))
        return DSERR_BADFORMAT;
    const DWORD dwBytes = pcDSBufferDesc->dwBufferBytes;
    if (dwBytes < DSBSIZE_MIN || dwBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;

    auto pSamples = std::make_shared<SSoundSamples>();
    pSamples->m_format = *pcDSBufferDesc->lpwfxFormat;
    pSamples->m_format.cbSize = 0;
    // A new buffer holds silence, which is 128 for unsigned 8-bit samples.
    const BYTE nSilence = pSamples->m_format.wBitsPerSample == 8 ? 0x80 : 0x00;
    try {
        pSamples->m_bytes.assign(dwBytes, nSilence);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    CDirectSoundBuffer* pBuffer = new CDirectSoundBuffer(this, pcDSBufferDesc->dwFlags, std::move(pSamples));
    m_buffers.push_back(pBuffer);
    *ppDSBuffer = pBuffer;
    return DS_OK;
}

HRESULT WINAPI CDirectSound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                                  LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate)
{
    if (ppDSBufferDuplicate == nullptr)
        return DSERR_INVALIDPARAM;
    *ppDSBufferDuplicate = nullptr;
    HRESULT hr = DSERR_OUTOFMEMORY;
    if (ShouldFail("IDirectSound::DuplicateSoundBuffer", &hr))
        return hr;
    // Only a buffer of this object shares its samples this way.
    auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [pDSBufferOriginal](CDirectSoundBuffer* pBuffer) {
        return static_cast<IDirectSoundBuffer*>(pBuffer) == pDSBufferOriginal;
    });
    if (pDSBufferOriginal == nullptr || it == m_buffers.end())
        return DSERR_INVALIDPARAM;
    CDirectSoundBuffer* pCopy = (*it)->Duplicate(this);
    m_buffers.push_back(pCopy);
    *ppDSBufferDuplicate = pCopy;
    return DS_OK;
}

}  // namespace host

extern "C" HRESULT WINAPI DirectSoundCreate(const GUID* pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter)
{
    if (ppDS == nullptr)
        return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    if (pUnkOuter != nullptr)
        return DSERR_NOAGGREGATION;
    HRESULT hr = DSERR_NODRIVER;
    if (host::ShouldFail("DirectSoundCreate", &hr))
        return hr;
    // The default device, named by no GUID or the empty one, is the only one.
    const GUID guidNull = {};
    if (pcGuidDevice != nullptr && *pcGuidDevice != guidNull)
        return DSERR_NODRIVER;
    if (!host::CMixer::Get().OpenOutput())
        return DSERR_NODRIVER;
    *ppDS = new host::CDirectSound();
    return DS_OK;
}
