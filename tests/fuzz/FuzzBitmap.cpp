// Bitmap files, as the game's pictures are read: LoadImageA straight, and a
// CSurface drawn through a CSprite in every way it draws.

#include "FuzzSupport.h"

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;

namespace {

fuzz::SLiveCounts g_baseline;

void LoadWithGdi(UINT fuLoad, int cx, int cy)
{
    HANDLE hImage = LoadImageA(nullptr, "input.bmp", IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | fuLoad);
    if (hImage == nullptr)
        return;
    BITMAP bitmap;
    if (GetObjectA(static_cast<HGDIOBJ>(hImage), sizeof bitmap, &bitmap) != int(sizeof bitmap) || bitmap.bmWidth <= 0 ||
        bitmap.bmHeight <= 0)
        fuzz::Stop("a loaded bitmap does not describe itself");
    if (!DeleteObject(static_cast<HGDIOBJ>(hImage)))
        fuzz::Stop("a loaded bitmap cannot be deleted");
}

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
    const double dScale = tail.Take(0, 40) / 10.0;
    const bool bKey = tail.Take(0, 1) != 0;
    const unsigned char byCenter = static_cast<unsigned char>(tail.Take(0, 255));
    const int nStretch = tail.Take(0, 64);
    fuzz::WriteFile("input.bmp", pData, nSize);

    LoadWithGdi(LR_CREATEDIBSECTION, 0, 0);
    LoadWithGdi(0, nStretch, nStretch);
    {
        CSurface surface;
        if (surface.Load("input.bmp") != 0) {
            int nSurfaceWidth = 0;
            int nSurfaceHeight = 0;
            surface.GetSurfaceSize(&nSurfaceWidth, &nSurfaceHeight);
            if (surface.GetSurface() == nullptr || nSurfaceWidth <= 0 || nSurfaceHeight <= 0)
                fuzz::Stop("a loaded surface has no picture");
            CSprite sprite(&surface);
            sprite.SetSpriteSize(nWidth, nHeight);
            sprite.SetCenterPosition(byCenter);
            sprite.SetFrame(nFrame);
            sprite.Draw(x, y, bKey);
            sprite.Draw(x, y, dScale, bKey);
            sprite.DrawMirror(x, y, bKey);
            sprite.DrawAdd(x, y, bKey);
            CSurface copy(surface);
            CSprite other(&copy);
            other.Draw(y, x, !bKey);
        }
    }
    fuzz::DropDebugOutput();
    fuzz::ExpectLiveObjects(g_baseline, "a bitmap file");
    return 0;
}
