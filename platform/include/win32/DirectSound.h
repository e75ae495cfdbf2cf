/*
 * Declares sound playback through DirectSound's COM interfaces. DirectSoundCreate gives the device
 * object, which needs a cooperative level before it makes buffers from a DSBUFFERDESC and its
 * WAVEFORMATEX. Samples are copied in between Lock and Unlock, and Play, Stop and the setters then
 * work on that buffer alone. The controls a buffer will need are chosen by flags when it is
 * created.
 */
#pragma once
// DirectSound as the framework uses it: the DirectSound object and secondary
// buffers of PCM or floating-point samples, played, stopped, turned down, panned and
// played at another rate, and
// duplicated to play the same samples more than once at a time. Structures
// keep the documented fields; callers fill dwSize fields with sizeof.

#include "Com.h"
#include "WinTypes.h"

// WINMM's description of a wave's samples, packed as in a WAV file's format
// chunk; declared here unless a header of WINMM's has done so.
#ifndef WAVE_FORMAT_PCM
#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
// Packing makes this 18 bytes; natural alignment would pad it to 20 and no longer match the file
// layout. cbSize counts extra format bytes that follow, and plain PCM has none.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // Derived from the other fields, which must agree: 16-bit stereo at 44100 has nBlockAlign 2 *
    // 16 / 8 = 4 and 44100 * 4 = 176400 bytes a second.
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
#endif
#ifndef WAVE_FORMAT_IEEE_FLOAT
// Guarded apart from PCM, as a header that defines WAVE_FORMAT_PCM need not define this one.
#define WAVE_FORMAT_IEEE_FLOAT 3
#endif

struct IDirectSound;
struct IDirectSoundBuffer;
typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    // Format of the samples for a secondary buffer; a primary buffer's description leaves it null.
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT WINAPI GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor) = 0;
    virtual HRESULT WINAPI GetVolume(LPLONG plVolume) = 0;
    virtual HRESULT WINAPI GetPan(LPLONG plPan) = 0;
    virtual HRESULT WINAPI GetFrequency(LPDWORD pdwFrequency) = 0;
    virtual HRESULT WINAPI GetStatus(LPDWORD pdwStatus) = 0;
    // The buffer is a ring, so a range past its end comes back in two parts. Locking 300 bytes at
    // 900 in a 1000-byte buffer gives 100 bytes at the first pointer and 200 at the second;
    // otherwise the second is null. Writers must handle both.
    virtual HRESULT WINAPI Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                                LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) = 0;
    // Starts from the current position, so replaying a sound from its beginning needs
    // SetCurrentPosition(0) first. Without DSBPLAY_LOOPING it stops at the end.
    virtual HRESULT WINAPI Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) = 0;
    virtual HRESULT WINAPI SetCurrentPosition(DWORD dwNewPosition) = 0;
    virtual HRESULT WINAPI SetVolume(LONG lVolume) = 0;
    virtual HRESULT WINAPI SetPan(LONG lPan) = 0;
    virtual HRESULT WINAPI SetFrequency(DWORD dwFrequency) = 0;
    virtual HRESULT WINAPI Stop() = 0;
    // Takes the two pointers Lock gave, with the bytes actually written to each part.
    virtual HRESULT WINAPI Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2, DWORD dwAudioBytes2) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

struct IDirectSound : IUnknown {
    virtual HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC pcDSBufferDesc, LPDIRECTSOUNDBUFFER* ppDSBuffer,
                                             LPUNKNOWN pUnkOuter) = 0;
    // The duplicate shares the original's sample memory but has its own position and settings, so
    // writing samples through one changes both.
    virtual HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pDSBufferOriginal,
                                                LPDIRECTSOUNDBUFFER* ppDSBufferDuplicate) = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND hwnd, DWORD dwLevel) = 0;

protected:
    ~IDirectSound() = default;
};

extern "C" {
HOST_API extern const GUID IID_IDirectSound;
HOST_API extern const GUID IID_IDirectSoundBuffer;
HOST_API HRESULT WINAPI DirectSoundCreate(const GUID* pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter);
}

#define DS_OK S_OK
// A success: its top bit is clear, the one difference from DSERR_ALLOCATED, so FAILED does not
// catch it.
#define DS_NO_VIRTUALIZATION ((HRESULT)0x0878000A)
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_ALREADYINITIALIZED ((HRESULT)0x88780082)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_OTHERAPPHASPRIO ((HRESULT)0x887800A0)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)
#define DSERR_NOINTERFACE E_NOINTERFACE

// Levels, not flags: 3 is DSSCL_EXCLUSIVE, not normal and priority together.
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
// Ask for these at creation: without DSBCAPS_CTRLPAN, for instance, SetPan fails with
// DSERR_CONTROLUNAVAIL.
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

// Hundredths of a decibel, from silence to the samples' own level. Volume can only turn down: -600
// is 6 dB quieter, about half the amplitude.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
// Also hundredths of a decibel, taken from the opposite side: 600 leaves the right channel whole
// and lowers the left by 6 dB.
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000
// Lies outside the range above on purpose: it asks for the rate in the buffer's format, so a range
// check must let it through.
#define DSBFREQUENCY_ORIGINAL 0
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF
