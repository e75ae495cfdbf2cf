#include "FuzzSupport.h"

#include "host/HostControl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

SLiveCounts CountLiveObjects()
{
    SLiveCounts counts;
    counts.nDirectDraw = host::GetLiveDirectDrawObjects();
    counts.nGdi = host::GetLiveGdiObjects();
    counts.nDirectInput = host::GetLiveDirectInputObjects();
    counts.nDirectSound = host::GetLiveDirectSoundObjects();
    return counts;
}

void ExpectLiveObjects(const SLiveCounts& expected, const char* szAfter)
{
    const SLiveCounts counts = CountLiveObjects();
    if (counts == expected)
        return;
    std::fprintf(stderr,
                 "fuzz: after %s, live objects DirectDraw %d GDI %d DirectInput %d DirectSound %d; "
                 "expected %d %d %d %d\n",
                 szAfter, counts.nDirectDraw, counts.nGdi, counts.nDirectInput, counts.nDirectSound,
                 expected.nDirectDraw, expected.nGdi, expected.nDirectInput, expected.nDirectSound);
    std::abort();
}

void Stop(const char* szWhy)
{
    std::fprintf(stderr, "fuzz: %s\n", szWhy);
    std::abort();
}

namespace {

std::string& WorkFolder()
{
    static std::string s_folder;
    return s_folder;
}

}  // namespace

void MakeWorkFolder()
{
    struct stat status;
    const std::string base = stat("/dev/shm", &status) == 0 && access("/dev/shm", W_OK) == 0
                                 ? "/dev/shm"
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/quorvel-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        Stop("no work folder");
    WorkFolder() = pattern;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(WorkFolder(), error);
    });
}

CInWorkFolder::CInWorkFolder() : m_nPrevious(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_nPrevious < 0 || WorkFolder().empty() || chdir(WorkFolder().c_str()) != 0)
        Stop("cannot work in the work folder");
}

CInWorkFolder::~CInWorkFolder()
{
    if (fchdir(m_nPrevious) != 0)
        Stop("cannot return from the work folder");
    close(m_nPrevious);
}

void WriteFile(const char* szName, const uint8_t* pData, size_t nSize)
{
    std::ofstream file(szName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(pData), std::streamsize(nSize));
    if (!file)
        Stop("the input could not be written");
}

int CTail::Take(int nLow, int nHigh)
{
    if (m_nSize == 0)
        return nLow;
    const uint8_t nByte = m_pData[m_nSize - 1];
    --m_nSize;
    return nLow + int(nByte % unsigned(nHigh - nLow + 1));
}

void DropDebugOutput()
{
    host::headless::TakeDebugOutput();
}

}  // namespace fuzz

namespace {

struct CBackBuffer : quorvelLibrary::CGameObject {
    static IDirectDrawSurface7* Get() { return m_pBB; }
};

}  // namespace

IDirectDrawSurface7* fuzz::GetBackBuffer()
{
    return CBackBuffer::Get();
}

// The friend of the world: a fuzz target is a program of the library, whose
// display it opens as a program's entry does.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    using quorvelLibrary::CGameObject;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    std::string title = "FUZZ";
    CGameObject world;
    if (!world.Initialize(hInstance, &title[0]))
        return 1;
    ShowWindow(CGameObject::m_hWnd, SW_SHOWNORMAL);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

bool fuzz::OpenDisplay()
{
    setenv("QUORVEL_BACKEND", "headless", 1);
    char szNoArguments[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, szNoArguments, SW_SHOWNORMAL) == 0 && host::headless::IsActive();
}
