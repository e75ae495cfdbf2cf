#pragma once
// A secondary sound buffer: samples of one format that play once or in a loop
// from a play position, at a volume, a pan and a rate of their own.

#include "SoundSamples.h"
#include "core/ComObject.h"
#include "win32/DirectSound.h"

#include <cstdint>
#include <memory>

namespace host {

class CDirectSound;

class CDirectSoundBuffer final
    : public CComObject<IDirectSoundBuffer, IID_IDirectSoundBuffer, EObjectFamily::kDirectSound> {
public:
    CDirectSoundBuffer(CDirectSound* pOwner, DWORD dwFlags, std::shared_ptr<SSoundSamples> pSamples);

    HRESULT WINAPI GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor) override;
    HRESULT WINAPI GetVolume(LPLONG plVolume) override;
    HRESULT WINAPI GetPan(LPLONG plPan) override;
    HRESULT WINAPI GetFrequency(LPDWORD pdwFrequency) override;
    HRESULT WINAPI GetStatus(LPDWORD pdwStatus) override;
    HRESULT WINAPI Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                        LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT WINAPI Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT WINAPI SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT WINAPI SetVolume(LONG lVolume) override;
    HRESULT WINAPI SetPan(LONG lPan) override;
    HRESULT WINAPI SetFrequency(DWORD dwFrequency) override;
    HRESULT WINAPI Stop() override;
    HRESULT WINAPI Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2, DWORD dwAudioBytes2) override;

    // A new buffer of the same samples, flags, volume and pan, stopped at the start.
    CDirectSoundBuffer* Duplicate(CDirectSound* pOwner) const;
    // The DirectSound object is gone: the buffer stops for good and lives on
    // only to be released.
    void Detach();
    // With the mixer's lock held: adds the next frames to a stereo mix;
    // false once the buffer has stopped.
    bool MixInto(int32_t* pMix, size_t nFrames);

private:
    ~CDirectSoundBuffer() override;
    DWORD FrameCount() const;
    DWORD PlayCursor() const;
    void UpdateGains();
    void ReadFrame(DWORD nFrame, int32_t& nLeft, int32_t& nRight) const;
    // With the mixer's lock held: whether the next frames of the mix would
    // read samples that are locked to be written.
    bool ReadsLockedSamples(size_t nFrames) const;

    CDirectSound* m_pOwner;
    DWORD m_dwFlags;
    std::shared_ptr<SSoundSamples> m_pSamples;
    LONG m_lVolume = DSBVOLUME_MAX;
    LONG m_lPan = DSBPAN_CENTER;
    DWORD m_dwFrequency = 0;

    // Read by the mixer, so guarded by its lock: the gains in 16.16 fixed
    // point, the play position in frames in 32.32 fixed point, and the step
    // from one output frame to the next.
    int32_t m_nGainLeft = 0x10000;
    int32_t m_nGainRight = 0x10000;
    uint64_t m_nPosition = 0;
    uint64_t m_nStep = 0;
    bool m_bPlaying = false;
    bool m_bLooping = false;
};

}  // namespace host
