#include "DirectSoundObject.h"

#include "Mixer.h"
#include "SoundBuffer.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "win32/User32.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace host {

namespace {

#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

// An extensible format whose sub-format is PCM or floats, as its plain form,
// as the system's DirectSound reads it; any other format as it is. The
// extension follows the 18 bytes of the common part: the valid bits of a
// sample, the speakers' mask, and the sub-format, a GUID whose first four
// bytes are the plain format's tag.
WAVEFORMATEX PlainFormatOf(const WAVEFORMATEX& format)
{
    WAVEFORMATEX plain = format;
    plain.cbSize = 0;
    if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE)
        return plain;
    // What is not understood keeps the extensible tag, which is refused.
    if (format.cbSize < 22)
        return plain;
    const BYTE* pExtension = reinterpret_cast<const BYTE*>(&format) + 18;
    WORD wValidBits;
    std::memcpy(&wValidBits, pExtension, sizeof wValidBits);
    GUID subFormat;
    std::memcpy(&subFormat, pExtension + 6, sizeof subFormat);
    const BYTE kTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    const bool bWinmmFormat = subFormat.Data2 == 0x0000 && subFormat.Data3 == 0x0010 &&
                              std::memcmp(subFormat.Data4, kTail, sizeof kTail) == 0;
    if (!bWinmmFormat || (subFormat.Data1 != WAVE_FORMAT_PCM && subFormat.Data1 != WAVE_FORMAT_IEEE_FLOAT))
        return plain;
    if (wValidBits == 0 || wValidBits > format.wBitsPerSample)
        return plain;
    plain.wFormatTag = WORD(subFormat.Data1);
    return plain;
}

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
        return TraceResult(EService::kDsound, "IDirectSound::SetCooperativeLevel", hr);
    if (dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY || !IsWindow(hwnd))
        return TraceResult(EService::kDsound, "IDirectSound::SetCooperativeLevel", DSERR_INVALIDPARAM);
    m_dwLevel = dwLevel;
    return DS_OK;
}

HRESULT WINAPI CDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                               LPUNKNOWN pUnkOuter)
{
    if (ppDSBuffer == nullptr || pcDSBufferDesc == nullptr)
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_INVALIDPARAM);
    *ppDSBuffer = nullptr;
    if (pUnkOuter != nullptr)
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_NOAGGREGATION);
    if (pcDSBufferDesc->dwSize != sizeof(DSBUFFERDESC))
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_INVALIDPARAM);
    HRESULT hr = DSERR_OUTOFMEMORY;
    if (ShouldFail("IDirectSound::CreateSoundBuffer", &hr))
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", hr);
    // The primary buffer is the mixer's own; programs get secondary ones.
    if ((pcDSBufferDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0)
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_UNSUPPORTED);
    if (pcDSBufferDesc->lpwfxFormat == nullptr)
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_INVALIDPARAM);
    const WAVEFORMATEX plainFormat = PlainFormatOf(*pcDSBufferDesc->lpwfxFormat);
    if (!IsPlayableFormat(plainFormat)) {
        const WAVEFORMATEX& format = *pcDSBufferDesc->lpwfxFormat;
        QUORVEL_TRACE_FAILURE(EService::kDsound, "IDirectSound::CreateSoundBuffer",
                              "DSERR_BADFORMAT: format tag 0x%04X, %u channels, %u bits, %u Hz, %u bytes a frame, %u "
                              "a second; playable are PCM (tag 1) of 8, 16, 24 or 32 bits and 32-bit floats (tag 3), "
                              "or either as the sub-format of an extensible format (tag 0xFFFE, with its 22 bytes of "
                              "extension), in one or two channels, at 100 to 100000 Hz, with bytes a frame = channels "
                              "x bits / 8 and bytes a second = Hz x bytes a frame",
                              unsigned(format.wFormatTag), unsigned(format.nChannels), unsigned(format.wBitsPerSample),
                              unsigned(format.nSamplesPerSec), unsigned(format.nBlockAlign),
                              unsigned(format.nAvgBytesPerSec));
        return DSERR_BADFORMAT;
    }
    const DWORD dwBytes = pcDSBufferDesc->dwBufferBytes;
    if (dwBytes < DSBSIZE_MIN || dwBytes > DSBSIZE_MAX)
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_INVALIDPARAM);

    // Everything the buffer needs is had before it is made, so that nothing can fail after.
    std::shared_ptr<SSoundSamples> pSamples;
    CDirectSoundBuffer* pBuffer = nullptr;
    try {
        m_buffers.reserve(m_buffers.size() + 1);
        pSamples = std::make_shared<SSoundSamples>();
        pSamples->m_format = plainFormat;
        // A new buffer holds silence, which is 128 for unsigned 8-bit samples.
        const BYTE nSilence = pSamples->m_format.wBitsPerSample == 8 ? 0x80 : 0x00;
        pSamples->m_bytes.assign(dwBytes, nSilence);
        pBuffer = new CDirectSoundBuffer(this, pcDSBufferDesc->dwFlags, std::move(pSamples));
    } catch (const std::bad_alloc&) {
        return TraceResult(EService::kDsound, "IDirectSound::CreateSoundBuffer", DSERR_OUTOFMEMORY);
    }
    m_buffers.push_back(pBuffer);
    *ppDSBuffer = pBuffer;
    return DS_OK;
}

HRESULT WINAPI CDirectSound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                                  LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate)
{
    if (ppDSBufferDuplicate == nullptr)
        return TraceResult(EService::kDsound, "IDirectSound::DuplicateSoundBuffer", DSERR_INVALIDPARAM);
    *ppDSBufferDuplicate = nullptr;
    HRESULT hr = DSERR_OUTOFMEMORY;
    if (ShouldFail("IDirectSound::DuplicateSoundBuffer", &hr))
        return TraceResult(EService::kDsound, "IDirectSound::DuplicateSoundBuffer", hr);
    // Only a buffer of this object shares its samples this way.
    auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [pDSBufferOriginal](CDirectSoundBuffer* pBuffer) {
        return static_cast<IDirectSoundBuffer*>(pBuffer) == pDSBufferOriginal;
    });
    if (pDSBufferOriginal == nullptr || it == m_buffers.end())
        return TraceResult(EService::kDsound, "IDirectSound::DuplicateSoundBuffer", DSERR_INVALIDPARAM);
    const CDirectSoundBuffer* pOriginal = *it;
    CDirectSoundBuffer* pCopy = nullptr;
    try {
        m_buffers.reserve(m_buffers.size() + 1);
        pCopy = pOriginal->Duplicate(this);
    } catch (const std::bad_alloc&) {
        return TraceResult(EService::kDsound, "IDirectSound::DuplicateSoundBuffer", DSERR_OUTOFMEMORY);
    }
    m_buffers.push_back(pCopy);
    *ppDSBufferDuplicate = pCopy;
    return DS_OK;
}

}  // namespace host

extern "C" HRESULT WINAPI DirectSoundCreate(const GUID* pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter)
{
    if (ppDS == nullptr)
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_INVALIDPARAM);
    *ppDS = nullptr;
    if (pUnkOuter != nullptr)
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_NOAGGREGATION);
    HRESULT hr = DSERR_NODRIVER;
    if (host::ShouldFail("DirectSoundCreate", &hr))
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", hr);
    // The default device, named by no GUID or the empty one, is the only one.
    const GUID guidNull = {};
    if (pcGuidDevice != nullptr && *pcGuidDevice != guidNull)
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_NODRIVER);
    try {
        if (!host::CMixer::Get().OpenOutput())
            return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_NODRIVER);
    } catch (const std::bad_alloc&) {
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_OUTOFMEMORY);
    }
    // The object closes the output it opened when it goes; one that cannot be made closes it here.
    host::CDirectSound* pDS = nullptr;
    try {
        pDS = new host::CDirectSound();
    } catch (const std::bad_alloc&) {
    }
    if (pDS == nullptr) {
        host::CMixer::Get().CloseOutput();
        return host::TraceResult(host::EService::kDsound, "DirectSoundCreate", DSERR_OUTOFMEMORY);
    }
    *ppDS = pDS;
    return DS_OK;
}
