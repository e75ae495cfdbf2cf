// Loads when memory runs out: a bitmap from a file or a resource, an icon, a
// surface, a sound buffer and a WAV file, each made with its allocations
// failing from the first on, then from the second on, and so on until it
// needs no more. Every such load gives the call's documented failure and
// leaves no object or open file behind, or succeeds; none throws or ends the
// program.

#include "../graphics/BitmapFile.h"
#include "../sound/WavFile.h"
#include "FailingAllocator.h"
#include "ScratchFolder.h"
#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using quorvelLibrary::CSound;
using quorvelLibrary::CSurface;
namespace headless = host::headless;

namespace {

struct CDrawAccess : quorvelLibrary::CGameObject {
    static IDirectDraw7* DirectDraw() { return m_pDD; }
};

// What one load gave, read while allocations fail: whether it loaded, and
// its error code or result where it did not.
struct SOutcome {
    bool bLoaded = false;
    long nCode = 0;
};

struct SLoad {
    const char* szName;
    // The code of the call's documented failure for want of memory.
    long nOutOfMemory;
    std::function<SOutcome()> load;
};

// The open files of this process, counted without allocating.
int CountOpenFiles()
{
    int nOpen = 0;
    for (int fd = 0; fd < 1024; ++fd)
        nOpen += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    return nOpen;
}

struct SLiveObjects {
    int nGdi = host::GetLiveGdiObjects();
    int nDirectDraw = host::GetLiveDirectDrawObjects();
    int nDirectSound = host::GetLiveDirectSoundObjects();
    int nFiles = CountOpenFiles();
};

class LoadMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        ASSERT_TRUE(test::OpenGameDisplay("load-memory-"));
        m_bOpen = true;
        m_pFolder = std::make_unique<test::CScratchFolder>();
        test::SBitmapPicture picture = test::BlankPicture(40, 30, 24);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = uint32_t(i * 0x010203);
        ASSERT_TRUE(test::WriteBytes("picture.bmp", test::EncodeBitmapFile(picture)));
        ASSERT_TRUE(test::WriteBytes("indexed.bmp", test::EncodeBitmapFile(test::JankenPicture())));
        test::WavBytes samples;
        for (int i = 0; i < 400; ++i)
            test::AppendU16(samples, uint32_t(i * 97));
        test::WavBytes chunks = test::Chunk("fmt ", test::Format(1, 22050, 16));
        test::Append(chunks, test::Chunk("data", samples));
        test::WriteFileBytes("tone.wav", test::Riff(chunks));
    }
    void TearDown() override
    {
        test::StopFailingAllocations();
        m_pFolder.reset();
        if (m_bOpen)
            test::Uninitialize();
    }

    // Each allocation of the load fails in turn, with every one after it.
    void Exhaust(const SLoad& load)
    {
        SCOPED_TRACE(load.szName);
        for (long nSucceeding = 0;; ++nSucceeding) {
            ASSERT_LT(nSucceeding, 100000) << "the load never finished";
            const SLiveObjects before;
            test::FailAllocationsAfter(nSucceeding);
            SOutcome outcome;
            try {
                outcome = load.load();
            } catch (...) {
                test::StopFailingAllocations();
                FAIL() << "an exception left the load with " << nSucceeding << " allocations granted";
            }
            const bool bFailed = test::StopFailingAllocations();
            if (!bFailed) {
                EXPECT_TRUE(outcome.bLoaded) << "with memory enough, code " << outcome.nCode;
                std::cout << load.szName << ": " << nSucceeding << " allocations, each failed in turn\n";
                return;
            }
            if (!outcome.bLoaded) {
                EXPECT_EQ(outcome.nCode, load.nOutOfMemory) << "after " << nSucceeding << " allocations";
                const SLiveObjects after;
                EXPECT_EQ(after.nGdi, before.nGdi) << "after " << nSucceeding << " allocations";
                EXPECT_EQ(after.nDirectDraw, before.nDirectDraw) << "after " << nSucceeding << " allocations";
                EXPECT_EQ(after.nDirectSound, before.nDirectSound) << "after " << nSucceeding << " allocations";
                EXPECT_EQ(after.nFiles, before.nFiles) << "after " << nSucceeding << " allocations";
            }
            if (HasFailure())
                return;
        }
    }

    bool m_bOpen = false;
    std::unique_ptr<test::CScratchFolder> m_pFolder;
};

SOutcome LoadBitmap(HINSTANCE hInstance, const char* szName, int cx, int cy, UINT fuLoad)
{
    SetLastError(0);
    HANDLE hBitmap = LoadImageA(hInstance, szName, IMAGE_BITMAP, cx, cy, fuLoad);
    SOutcome outcome{hBitmap != nullptr, long(GetLastError())};
    if (hBitmap != nullptr)
        DeleteObject(static_cast<HBITMAP>(hBitmap));
    return outcome;
}

TEST_F(LoadMemory, BitmapsFailForWantOfMemoryAsDocumented)
{
    const SLoad loads[] = {
        {"a file as a DIB section", ERROR_NOT_ENOUGH_MEMORY,
         [] { return LoadBitmap(nullptr, "picture.bmp", 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION); }},
        {"a file as a device bitmap", ERROR_NOT_ENOUGH_MEMORY,
         [] { return LoadBitmap(nullptr, "indexed.bmp", 0, 0, LR_LOADFROMFILE); }},
        {"a file stretched", ERROR_NOT_ENOUGH_MEMORY,
         [] { return LoadBitmap(nullptr, "picture.bmp", 17, 9, LR_LOADFROMFILE | LR_CREATEDIBSECTION); }},
        {"a resource", ERROR_NOT_ENOUGH_MEMORY,
         [] { return LoadBitmap(GetModuleHandleA(nullptr), "JANKEN", 0, 0, LR_CREATEDIBSECTION); }},
    };
    for (const SLoad& load : loads)
        Exhaust(load);
}

// With more and more one-pixel bitmaps alive, each next one is loaded while
// every allocation of 1 KiB or more fails, which only the host's table of
// live objects makes as it grows: then the load fails as documented and
// every bitmap made before stays.
TEST_F(LoadMemory, LiveBitmapsStayWhenTheirTableCannotGrow)
{
    ASSERT_TRUE(test::WriteBytes("pixel.bmp", test::EncodeBitmapFile(test::BlankPicture(1, 1, 24))));
    std::vector<HBITMAP> bitmaps;
    bitmaps.reserve(600);
    int nRefused = 0;
    const UINT fuLoad = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
    while (bitmaps.size() < 600) {
        test::FailAllocationsOfAtLeast(1024);
        HANDLE hBitmap = LoadImageA(nullptr, "pixel.bmp", IMAGE_BITMAP, 0, 0, fuLoad);
        const DWORD dwError = GetLastError();
        if (test::StopFailingAllocations()) {
            ASSERT_EQ(hBitmap, nullptr);
            ASSERT_EQ(dwError, DWORD(ERROR_NOT_ENOUGH_MEMORY)) << "with " << bitmaps.size() << " bitmaps";
            ++nRefused;
            BITMAP bitmap;
            for (HBITMAP hKept : bitmaps)
                ASSERT_NE(GetObjectA(hKept, sizeof bitmap, &bitmap), 0) << "a bitmap was lost at " << bitmaps.size();
            hBitmap = LoadImageA(nullptr, "pixel.bmp", IMAGE_BITMAP, 0, 0, fuLoad);
        }
        ASSERT_NE(hBitmap, nullptr);
        bitmaps.push_back(static_cast<HBITMAP>(hBitmap));
    }
    EXPECT_GE(nRefused, 2) << "the table never had to grow";
    for (HBITMAP hBitmap : bitmaps)
        EXPECT_TRUE(DeleteObject(hBitmap));
}

// SPARE is an icon that nothing else loads, so that its first load is the one made here.
TEST_F(LoadMemory, AnIconFailsForWantOfMemoryAsDocumented)
{
    Exhaust({"LoadIconA", ERROR_NOT_ENOUGH_MEMORY, [] {
                 SetLastError(0);
                 const HICON hIcon = LoadIconA(GetModuleHandleA(nullptr), "SPARE");
                 return SOutcome{hIcon != nullptr, long(GetLastError())};
             }});
}

TEST_F(LoadMemory, SurfacesFailForWantOfMemoryAsDocumented)
{
    Exhaust({"IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY, [] {
                 DDSURFACEDESC2 desc = {};
                 desc.dwSize = sizeof desc;
                 desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
                 desc.dwWidth = 48;
                 desc.dwHeight = 32;
                 desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
                 IDirectDrawSurface7* pSurface = nullptr;
                 const HRESULT hr = CDrawAccess::DirectDraw()->CreateSurface(&desc, &pSurface, nullptr);
                 if (pSurface != nullptr)
                     pSurface->Release();
                 return SOutcome{hr == DD_OK, long(hr)};
             }});
    // The framework's CSurface says only whether it loaded.
    Exhaust({"CSurface::Load", 0, [] {
                 CSurface surface;
                 const int nLoaded = surface.Load("picture.bmp");
                 return SOutcome{nLoaded != 0 && surface.GetSurface() != nullptr, 0};
             }});
}

TEST_F(LoadMemory, SoundsFailForWantOfMemoryAsDocumented)
{
    Exhaust({"DirectSoundCreate", DSERR_OUTOFMEMORY, [] {
                 IDirectSound* pDS = nullptr;
                 const HRESULT hr = DirectSoundCreate(nullptr, &pDS, nullptr);
                 if (pDS != nullptr)
                     pDS->Release();
                 return SOutcome{hr == DS_OK, long(hr)};
             }});
    IDirectSound* pDS = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);
    ASSERT_EQ(pDS->SetCooperativeLevel(test::MainWindow(), DSSCL_NORMAL), DS_OK);
    Exhaust({"IDirectSound::CreateSoundBuffer", DSERR_OUTOFMEMORY, [pDS] {
                 WAVEFORMATEX format = {};
                 format.wFormatTag = WAVE_FORMAT_PCM;
                 format.nChannels = 1;
                 format.nSamplesPerSec = 22050;
                 format.wBitsPerSample = 16;
                 format.nBlockAlign = 2;
                 format.nAvgBytesPerSec = 44100;
                 DSBUFFERDESC desc = {};
                 desc.dwSize = sizeof desc;
                 desc.dwBufferBytes = 800;
                 desc.lpwfxFormat = &format;
                 IDirectSoundBuffer* pBuffer = nullptr;
                 const HRESULT hr = pDS->CreateSoundBuffer(&desc, &pBuffer, nullptr);
                 if (pBuffer != nullptr)
                     pBuffer->Release();
                 return SOutcome{hr == DS_OK, long(hr)};
             }});
    pDS->Release();
    // The framework's CSound says only whether it loaded. Its DirectSound
    // object, made by the first load, stays to the program's end.
    CSound first;
    ASSERT_TRUE(first.Load("tone.wav"));
    Exhaust({"CSound::Load", 0, [] {
                 CSound sound;
                 return SOutcome{sound.Load("tone.wav"), 0};
             }});
}

// A large valid bitmap file under a limit on the process's memory, in a child
// process: LoadImageA fails for want of memory instead of ending the program.
TEST_F(LoadMemory, ALargeBitmapUnderAMemoryLimitFailsAsDocumented)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    // Written a row at a time, so that this process never holds the file:
    // memory it freed could be handed out again under the limit.
    const uint32_t nSide = 7000;
    std::vector<uint8_t> header = test::EncodeBitmapFile(test::BlankPicture(1, 1, 24));
    header.resize(54);
    const uint32_t nStride = (nSide * 3 + 3) / 4 * 4;
    auto put = [&header](size_t nOffset, uint32_t nValue) {
        for (int i = 0; i < 4; ++i)
            header[nOffset + size_t(i)] = uint8_t(nValue >> (8 * i));
    };
    put(2, 54 + nStride * nSide);
    put(18, nSide);
    put(22, nSide);
    put(34, nStride * nSide);
    {
        std::ofstream file("large.bmp", std::ios::binary);
        file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
        const std::vector<char> row(nStride, 0);
        for (uint32_t y = 0; y < nSide; ++y)
            file.write(row.data(), std::streamsize(row.size()));
        ASSERT_TRUE(file.flush());
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Room for what the process has now and 24 MiB more: less than the
        // file's 140 MiB, let alone its pixels, even where the allocator
        // keeps tens of MiB it was given back.
        malloc_trim(0);
        rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        long nPages = 0;
        if (FILE* pStatm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(pStatm, "%ld", &nPages) != 1)
                nPages = 0;
            std::fclose(pStatm);
        }
        limit.rlim_cur = rlim_t(nPages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(24) << 20);
        if (nPages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        // An exception out of the call would end a program; here it is a status of its own.
        try {
            const SOutcome outcome = LoadBitmap(nullptr, "large.bmp", 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
            _exit(outcome.bLoaded ? 4 : outcome.nCode == ERROR_NOT_ENOUGH_MEMORY ? 0 : 5);
        } catch (...) {
            _exit(6);
        }
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "the child ended with signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << "3: no limit set, 4: it loaded, 5: another error, 6: an exception";
#endif
}

}  // namespace
