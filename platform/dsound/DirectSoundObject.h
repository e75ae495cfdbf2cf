#pragma once
// The DirectSound object: the program's hold on the sound output, the
// cooperative level for its window, and the buffers it made.

#include "DirectSound.h"

#include <vector>

namespace host {

class CDirectSoundBuffer;

class CDirectSound final : public IDirectSound {
public:
    // Made once the mixer's output is open; the object closes it again.
    CDirectSound();

    HRESULT WINAPI QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;

    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                     LPUNKNOWN pUnkOuter) override;
    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                        LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate) override;
    HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwLevel) override;

    bool HasCooperativeLevel() const { return m_dwLevel != 0; }
    void Forget(CDirectSoundBuffer* pBuffer);

private:
    ~CDirectSound();

    ULONG m_nRefs = 1;
    DWORD m_dwLevel = 0;
    std::vector<CDirectSoundBuffer*> m_buffers;
};

// DirectSound objects and buffers alive in the process.
int& LiveDirectSoundObjects();

}  // namespace host
