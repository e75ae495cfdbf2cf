#pragma once
// The one door from the framework and the game to the operating system. On
// Windows it opens onto the system's own headers; elsewhere onto the host's
// declarations of the same names, implemented by the host library.

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ddraw.h>
#include <mmsystem.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0700
#endif
#include <dinput.h>
#include <dsound.h>
#include <stdio.h>

// The host's crash report is not Windows': there, noting a failure is nothing.
inline void QuorvelNoteFailure(const char*) {}

// Not a Windows call: a file the framework could not load and why, said as
// the debugger's text there.
inline void QuorvelSayLoadFailure(const char* szWhat, const char* szName, const char* szWhy)
{
    char szLine[512];
    snprintf(szLine, sizeof szLine, "quorvel: cannot load the %s \"%s\": %s\n", szWhat, szName, szWhy);
    OutputDebugStringA(szLine);
}

#else

#include "win32/Com.h"
#include "win32/DirectDraw.h"
#include "win32/DirectInput.h"
#include "win32/DirectSound.h"
#include "win32/FileApi.h"
#include "win32/Gdi32.h"
#include "win32/Kernel32.h"
#include "win32/SecureCrt.h"
#include "win32/User32.h"
#include "win32/WinMM.h"
#include "win32/WinTypes.h"

// Not a Windows call: a failure that the framework does not say itself, such
// as a lookup by name that found nothing, kept by the host for the report of
// a crash that may follow it.
extern "C" HOST_API void QuorvelNoteFailure(const char* szText);

// Not a Windows call: a file the framework could not load, and why, said
// as the host says every failed load.
extern "C" HOST_API void QuorvelSayLoadFailure(const char* szWhat, const char* szName, const char* szWhy);

#endif
