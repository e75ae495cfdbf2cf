// PNG files, as a program's pictures with alpha are read: LoadImageA
// straight, and a CSurface drawn through a CSprite blended and added, with
// every opacity the input's tail asks for.

#include "FuzzSupport.h"

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

fuzz::SLiveCounts g_baseline;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::MakeWorkFolder();
    fuzz::CInWorkFolder inFolder;
    if (!fuzz::OpenDisplay())
        fuzz::Stop("the display does not open");
    g_baseline = fuzz::CountLiveObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    fuzz::CInWorkFolder inFolder;
    fuzz::CTail tail(pData, nSize);
    const int nWidth = tail.Take(0, 80);
    const int nHeight = tail.Take(0, 80);
    const int nFrame = tail.Take(-1, 8);
    const float x = float(tail.Take(-100, 420));
    const float y = float(tail.Take(-100, 340));
    const BYTE byOpacity = BYTE(tail.Take(0, 255));
    const unsigned char byCenter = static_cast<unsigned char>(tail.Take(0, 255));
    fuzz::WriteFile("input.png", pData, nSize);

    HANDLE hImage = LoadImageA(nullptr, "input.png", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (hImage != nullptr && !DeleteObject(static_cast<HGDIOBJ>(hImage)))
        fuzz::Stop("a loaded picture cannot be deleted");
    {
        CSurface surface;
        if (surface.Load("input.png") != 0) {
            int nSurfaceWidth = 0;
            int nSurfaceHeight = 0;
            surface.GetSurfaceSize(&nSurfaceWidth, &nSurfaceHeight);
            if (surface.GetSurface() == nullptr || nSurfaceWidth <= 0 || nSurfaceHeight <= 0)
                fuzz::Stop("a loaded surface has no picture");
            CSprite sprite(&surface);
            sprite.SetSpriteSize(nWidth, nHeight);
            sprite.SetCenterPosition(byCenter);
            sprite.SetFrame(nFrame);
            if (!sprite.DrawBlended(x, y, byOpacity) || !sprite.DrawAdditive(x, y, byOpacity))
                fuzz::Stop("a loaded picture does not draw");
            sprite.Draw(x, y, true);
            // Turned and weighed, a sprite answers as the plain turned draw does.
            const double dDegrees = byCenter * 1.5;
            const double dScale = 0.5 + byOpacity / 64.0;
            const bool bMirror = (byCenter & 1) != 0;
            const bool bSmooth = (byOpacity & 1) != 0;
            const bool bTurned = sprite.DrawRotated(x, y, dDegrees, dScale, bMirror, true, bSmooth);
            if (sprite.DrawRotatedBlended(x, y, dDegrees, dScale, bMirror, byOpacity, bSmooth) != bTurned ||
                sprite.DrawRotatedAdditive(x, y, dDegrees, dScale, bMirror, byOpacity, bSmooth) != bTurned)
                fuzz::Stop("a turned blend answers otherwise than the turned draw");
            CSurface copy(surface);
            CSprite other(&copy);
            other.DrawBlended(y, x, BYTE(255 - byOpacity));
        } else if (surface.GetAlpha() != nullptr) {
            fuzz::Stop("a failed load keeps an alpha");
        }
    }
    fuzz::DropDebugOutput();
    fuzz::ExpectLiveObjects(g_baseline, "a PNG file");
    return 0;
}
