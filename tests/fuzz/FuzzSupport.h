#pragma once
// What the fuzz targets share: a working folder of their own (in memory where
// the machine has one, since saves sync), the game's display opened once on
// the headless backend, and the check that an input gave back all it made.

#include "quorvelLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The live objects of every kind the host counts.
struct SLiveCounts {
    int nDirectDraw = 0;
    int nGdi = 0;
    int nDirectInput = 0;
    int nDirectSound = 0;

    bool operator==(const SLiveCounts& other) const
    {
        return nDirectDraw == other.nDirectDraw && nGdi == other.nGdi && nDirectInput == other.nDirectInput &&
               nDirectSound == other.nDirectSound;
    }
};
SLiveCounts CountLiveObjects();
// Stops the run, as a crash would, when the counts are not those given.
void ExpectLiveObjects(const SLiveCounts& expected, const char* szAfter);
// Stops the run with a reason, as a crash would.
[[noreturn]] void Stop(const char* szWhy);

// Makes a new folder for the run's files, removed at exit.
void MakeWorkFolder();
// Works in that folder while it lives: the fuzzer's own paths, which may be
// relative, stay as they were between inputs.
class CInWorkFolder {
public:
    CInWorkFolder();
    ~CInWorkFolder();
    CInWorkFolder(const CInWorkFolder&) = delete;
    CInWorkFolder& operator=(const CInWorkFolder&) = delete;

private:
    int m_nPrevious;
};
// Writes an input to a file of the work folder.
void WriteFile(const char* szName, const uint8_t* pData, size_t nSize);

// Picks bounded numbers off the end of an input, leaving the rest to be the file.
class CTail {
public:
    CTail(const uint8_t*& pData, size_t& nSize) : m_pData(pData), m_nSize(nSize) {}
    int Take(int nLow, int nHigh);

private:
    const uint8_t*& m_pData;
    size_t& m_nSize;
};

// The game's display, windowed, 320 x 240 on 640 x 480, on the headless
// backend; false when it cannot be opened.
bool OpenDisplay();
IDirectDrawSurface7* GetBackBuffer();
// The debugger output so far is dropped, so that a long run keeps no text.
void DropDebugOutput();

}  // namespace fuzz
