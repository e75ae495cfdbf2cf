// Code page 932 text, as CFont draws it and as TextOutA takes its bytes, in
// the game's font at any height, onto the back buffer.

#include "FuzzSupport.h"

#include <string>

using quorvelLibrary::CFont;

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
    const int nHeight = tail.Take(-40, 80);
    const unsigned long dwColour = 0x010101ul * unsigned(tail.Take(0, 255));
    const int x = tail.Take(-200, 400);
    const int y = tail.Take(-100, 300);
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    {
        CFont font;
        font.Create(nHeight, dwColour);
        font.Draw(text.c_str(), x, y);
        font.DrawUtf8(text.c_str(), y, x);
        CFont copy(font);
        copy.Draw(text.c_str(), -x, y);
    }
    HDC hdc = nullptr;
    IDirectDrawSurface7* pBackBuffer = fuzz::GetBackBuffer();
    if (pBackBuffer != nullptr && pBackBuffer->GetDC(&hdc) == DD_OK) {
        SetBkMode(hdc, (nHeight & 1) != 0 ? OPAQUE : TRANSPARENT);
        TextOutA(hdc, x, y, text.data(), int(text.size()));
        pBackBuffer->ReleaseDC(hdc);
    }
    fuzz::DropDebugOutput();
    fuzz::ExpectLiveObjects(g_baseline, "a text");
    return 0;
}
