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
#include <mmsystem.h>
#include <ddraw.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0700
#endif
#include <dinput.h>
#include <dsound.h>

#else

#include "types/WinTypes.h"
#include "types/Com.h"
#include "kernel32/Kernel32.h"
#include "kernel32/FileApi.h"
#include "crt/SecureCrt.h"
#include "winmm/WinMM.h"
#include "gdi32/Gdi32.h"
#include "user32/User32.h"
#include "ddraw/DirectDraw.h"
#include "dinput/DirectInput.h"
#include "dsound/DirectSound.h"

#endif
