// Shapes and text without touching the back buffer: CCanvas draws rectangles,
// lines, points and circles in RGB colours, and one CFont writes in several
// colours, measures a title to centre it and lays a panel of lines and tabs
// out in a rectangle. Started with "fullscreen" it runs in the 16-bit
// full-screen mode; the picture is the same.

#include "quorvelLibrary.h"

#include <cmath>
#include <cstring>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;

namespace {

class CShapesText : public CGameObject {
protected:
    void Init() override
    {
        m_title.Create(24, RGB(255, 255, 255));
        m_text.Create(12, RGB(255, 255, 255));
    }

    void Exec() override
    {
        CCanvas screen;
        screen.FillRect(0, 0, 320, 240, RGB(20, 24, 44));

        // A title centred by its measured width, in a box just around it.
        const char szTitle[] = "SHAPES & TEXT";
        int nWidth = 0;
        int nHeight = 0;
        m_title.MeasureUtf8(szTitle, &nWidth, &nHeight);
        const int x = (320 - nWidth) / 2;
        screen.FillRect(x - 6, 6, x + nWidth + 6, 10 + nHeight, RGB(60, 40, 110));
        screen.DrawRect(x - 6, 6, x + nWidth + 6, 10 + nHeight, RGB(255, 210, 80));
        m_title.DrawUtf8(szTitle, x, 8, RGB(255, 210, 80));

        // A row of bricks, one colour each.
        const COLORREF bricks[5] = {RGB(230, 60, 60), RGB(240, 150, 40), RGB(230, 220, 60), RGB(60, 200, 90),
                                    RGB(70, 110, 240)};
        for (int i = 0; i < 5; ++i) {
            screen.FillRect(20 + i * 58, 46, 72 + i * 58, 58, bricks[i]);
            screen.DrawRect(20 + i * 58, 46, 72 + i * 58, 58, RGB(255, 255, 255));
        }

        // A ball that bounces along a line, and a fan of lines from a corner.
        const int nStep = int(m_nFrame % 120);
        const int nBallX = 30 + nStep * 2;
        const int nBallY = 150 - int(std::abs(std::sin(nStep * 0.105)) * 60.0);
        screen.DrawLine(10, 160, 310, 160, RGB(120, 120, 160));
        screen.FillCircle(nBallX, nBallY, 8, RGB(250, 250, 250));
        screen.DrawCircle(nBallX, nBallY, 10, RGB(255, 120, 60));
        for (int i = 0; i <= 8; ++i)
            screen.DrawLine(0, 239, i * 40, 170, RGB(40 + i * 20, 90, 200 - i * 15));
        for (int i = 0; i < 16; ++i)
            screen.DrawPoint(250 + (i % 4) * 6, 66 + (i / 4) * 6, RGB(255, 255, 0));

        // A panel of lines and tabs, centred, and a line of its own on the right.
        RECT panel = {180, 170, 316, 236};
        screen.FillRect(panel.left, panel.top, panel.right, panel.bottom, RGB(10, 10, 20));
        screen.DrawRect(panel.left, panel.top, panel.right, panel.bottom, RGB(160, 220, 255));
        RECT inside = {panel.left + 2, panel.top + 4, panel.right - 2, panel.bottom - 2};
        m_text.DrawInRectUtf8("Z\tserve\nArrows\tmove\nEsc\tquit", &inside, DT_CENTER, RGB(160, 220, 255));
        RECT score = {10, 66, 240, 80};
        m_text.DrawInRectUtf8("SCORE 1200", &score, DT_RIGHT | DT_SINGLELINE, RGB(255, 120, 60));
        m_text.DrawUtf8("LIVES 3", 10, 66, RGB(60, 200, 90));
        ++m_nFrame;
    }

private:
    CFont m_title;
    CFont m_text;
    unsigned m_nFrame = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(lpCmdLine != nullptr && std::strstr(lpCmdLine, "fullscreen") != nullptr);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL SHAPES AND TEXT";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CShapesText, 1000, "shapes", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
