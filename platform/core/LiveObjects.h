#pragma once
// Every COM object and GDI object that the host made and that is not gone
// yet, by its address: so that a handle or pointer that names nothing is
// answered with an error instead of being followed, and so that tests can
// prove that a program gives back everything it took.

#include <cstdint>

namespace host {

enum class EObjectFamily : uint8_t {
    // DirectDraw objects and their surfaces.
    kDirectDraw,
    // DirectInput objects and their devices.
    kDirectInput,
    // DirectSound objects and their buffers.
    kDirectSound,
    // Device contexts, bitmaps, brushes and fonts.
    kGdi,
};

class CLiveObjects {
public:
    // A counted object is one a program made and must give back; stock GDI
    // objects live for ever and are not counted.
    static void Add(const void* pObject, EObjectFamily family, bool bCounted = true);
    static void Remove(const void* pObject);
    static bool IsLive(const void* pObject, EObjectFamily family);
    static int Count(EObjectFamily family);
};

}  // namespace host
