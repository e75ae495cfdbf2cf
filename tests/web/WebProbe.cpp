// A page for the web backend's sound and gamepads, which the game does not
// use: a tone played through the framework's CSound, again and again, and
// the screen's colour telling the first joystick's state (green while button
// 0 is down, blue while the stick points right, black otherwise). WebProbe.js
// drives it in headless Chromium.

#include "quorvelLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using quorvelLibrary::CGameObject;

namespace {

// One second of a 440 Hz tone, 16-bit stereo at 44100 frames a second, as a WAV file.
bool WriteTone(const char* szFile)
{
    const uint32_t nRate = 44100;
    std::vector<int16_t> samples(nRate * 2);
    for (uint32_t i = 0; i < nRate; ++i)
        samples[2 * i] = samples[2 * i + 1] = int16_t(12000 * std::sin(2 * 3.14159265358979 * 440 * i / nRate));
    const uint32_t nData = uint32_t(samples.size() * 2);
    auto u32 = [](std::vector<uint8_t>& out, uint32_t n) {
        for (int b = 0; b < 4; ++b)
            out.push_back(uint8_t(n >> (8 * b)));
    };
    auto u16 = [](std::vector<uint8_t>& out, uint32_t n) {
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
    };
    std::vector<uint8_t> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    u32(file, 36 + nData);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(file, 16);
    u16(file, 1);
    u16(file, 2);
    u32(file, nRate);
    u32(file, nRate * 4);
    u16(file, 4);
    u16(file, 16);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    u32(file, nData);
    const uint8_t* pSamples = reinterpret_cast<const uint8_t*>(samples.data());
    file.insert(file.end(), pSamples, pSamples + nData);
    FILE* pFile = std::fopen(szFile, "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(file.data(), file.size(), 1, pFile) == 1;
    return std::fclose(pFile) == 0 && bWritten;
}

class CProbe : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<quorvelLibrary::CInput*>(FindObject("input"));
        if (WriteTone("tone.wav") && m_tone.Load("tone.wav"))
            std::printf("web probe: the tone is loaded\n");
        DDPIXELFORMAT format;
        std::memset(&format, 0, sizeof format);
        format.dwSize = sizeof format;
        m_pBB->GetPixelFormat(&format);
        m_format = format;
    }

    void Exec() override
    {
        if (m_nFrame++ % 50 == 0)
            m_tone.Play();
        DWORD dwColour = 0;
        if (m_pInput != nullptr && m_pInput->IsButtonDown(0))
            dwColour = m_format.dwGBitMask;
        else if (m_pInput != nullptr && (m_pInput->GetPovPosition() & 8) != 0)
            dwColour = m_format.dwBBitMask;
        DDBLTFX fill;
        std::memset(&fill, 0, sizeof fill);
        fill.dwSize = sizeof fill;
        fill.dwFillColor = dwColour;
        RECT rc = GetScreenSize();
        m_pBB->Blt(&rc, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
    }

private:
    quorvelLibrary::CInput* m_pInput = nullptr;
    quorvelLibrary::CSound m_tone;
    DDPIXELFORMAT m_format = {};
    unsigned m_nFrame = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "WEB PROBE";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new quorvelLibrary::CInput, 100, "input", true);
    CGameObject::AppendObject(new CProbe, 1000, "probe", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);

    MSG msg;
    while (true) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            world.DoAllTasks();
        }
    }
    world.Uninitialize();
    return 0;
}
