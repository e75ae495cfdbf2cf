// A porter's first program on a backend: the framework's usual set-up, a
// scene that draws a fill and a line of text each frame, and after a number
// of frames the window closed by the program itself. The run passes when the
// backend asked for is the one in use, every frame ran, the message loop
// ended with the close's exit code 0, and nothing of DirectDraw, GDI,
// DirectInput or DirectSound is left alive after Uninitialize.
//   frame_run <backend> <frames>

#include "host/HostControl.h"
#include "quorvelLibrary.h"

#include <cstdio>
#include <cstring>

using quorvelLibrary::CGameObject;

namespace {

class CFrameCounter : public CGameObject {
public:
    explicit CFrameCounter(int nFrames) : m_nFrames(nFrames) {}

    static int s_nFramesRun;

protected:
    void Init() override { m_font.Create(16, 0xFFFFFF); }

    void Exec() override
    {
        DDBLTFX fill;
        std::memset(&fill, 0, sizeof fill);
        fill.dwSize = sizeof fill;
        fill.dwFillColor = 0x00306090;
        RECT rc = {10, 10, 110, 60};
        m_pBB->Blt(&rc, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
        m_font.Draw("FRAME RUN", 20, 20);
        if (++s_nFramesRun == m_nFrames)
            DestroyWindow(GetHWnd());
    }

private:
    int m_nFrames;
    quorvelLibrary::CFont m_font;
};

int CFrameCounter::s_nFramesRun = 0;

int Fail(const char* szWhy)
{
    std::fprintf(stderr, "frame_run: %s\n", szWhy);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR szCmdLine, int nCmdShow)
{
    char szBackend[64] = {};
    int nFrames = 0;
    if (std::sscanf(szCmdLine, "%63s %d", szBackend, &nFrames) != 2 || nFrames <= 0)
        return Fail("usage: frame_run <backend> <frames>");
    if (std::strcmp(host::GetBackendName(), szBackend) != 0)
        return Fail("the backend in use is not the one asked for");

    int nExit = 0;
    {
        CGameObject world;
        CGameObject::SetScreenMode(false);
        CGameObject::SetScreenSize(320, 240);
        CGameObject::SetWindowSize(640, 480);
        char szTitle[] = "QUORVEL FRAME RUN";
        if (!world.Initialize(hInstance, szTitle)) {
            world.Uninitialize();
            return Fail("Initialize failed");
        }
        CGameObject::AppendObject(new quorvelLibrary::CInput, -1, "input", true);
        CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
        CGameObject::AppendObject(new CFrameCounter(nFrames), 1000, "counter", true);
        CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
        ShowWindow(CGameObject::m_hWnd, nCmdShow);
        nExit = CGameObject::RunMessageLoop();
        world.Uninitialize();
    }

    if (nExit != 0)
        return Fail("the message loop did not end with the close's exit code 0");
    if (CFrameCounter::s_nFramesRun != nFrames)
        return Fail("the frames did not all run");
    if (host::GetLiveDirectDrawObjects() != 0 || host::GetLiveGdiObjects() != 0 ||
        host::GetLiveDirectInputObjects() != 0 || host::GetLiveDirectSoundObjects() != 0)
        return Fail("objects are left alive after Uninitialize");
    std::printf("frame_run: %d frames on the %s backend, and a clean end\n", nFrames, szBackend);
    return 0;
}
