#pragma once
// The DirectSound object: the program's hold on the sound output, the
// cooperative level for its window, and the buffers it made.

#include "core/ComObject.h"
#include "win32/DirectSound.h"

#include <vector>

namespace host {

class CDirectSoundBuffer;

// Made once the mixer's output is open; the object closes it again.
class CDirectSound final : public CComObject<IDirectSound, IID_IDirectSound, EObjectFamily::kDirectSound> {
public:
    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                     LPUNKNOWN pUnkOuter) override;
    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                        LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate) override;
    HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwLevel) override;

    bool HasCooperativeLevel() const { return m_dwLevel != 0; }
    void Forget(CDirectSoundBuffer* pBuffer);

private:
    ~CDirectSound() override;

    DWORD m_dwLevel = 0;
    std::vector<CDirectSoundBuffer*> m_buffers;
};

}  // namespace host
