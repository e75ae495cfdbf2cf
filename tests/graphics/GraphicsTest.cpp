#include "GraphicsTest.h"

#include <cstring>

namespace test {

using quorvelLibrary::CGameObject;

const char* DisplayName(EDisplay display)
{
    switch (display) {
    case EDisplay::kXrgb32:
        return "Xrgb32";
    case EDisplay::kRgb565:
        return "Rgb565";
    case EDisplay::kFullScreen565:
        return "FullScreen565";
    case EDisplay::kFullScreen555:
        return "FullScreen555";
    }
    return "?";
}

SSurfacePixels ReadSurface(IDirectDrawSurface7* pSurface)
{
    SSurfacePixels pixels;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
        ADD_FAILURE() << "the surface cannot be locked";
        return pixels;
    }
    pixels.nWidth = int(desc.dwWidth);
    pixels.nHeight = int(desc.dwHeight);
    pixels.nBitsPerPixel = int(desc.ddpfPixelFormat.dwRGBBitCount);
    const size_t nBytes = size_t(pixels.nBitsPerPixel / 8);
    for (int y = 0; y < pixels.nHeight; ++y) {
        const uint8_t* pRow = static_cast<const uint8_t*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch;
        for (int x = 0; x < pixels.nWidth; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, pRow + size_t(x) * nBytes, nBytes);
            pixels.values.push_back(value);
        }
    }
    pSurface->Unlock(nullptr);
    return pixels;
}

void FillSurface(IDirectDrawSurface7* pSurface, const RECT* pRect, uint32_t dwValue)
{
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = dwValue;
    RECT rect = pRect != nullptr ? *pRect : RECT{};
    ASSERT_EQ(pSurface->Blt(pRect != nullptr ? &rect : nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill),
              DD_OK);
}

uint32_t ColorKeyOf(IDirectDrawSurface7* pSurface)
{
    DDCOLORKEY key;
    if (pSurface->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK)
        return 0xDEADBEEF;
    EXPECT_EQ(key.dwColorSpaceLowValue, key.dwColorSpaceHighValue);
    return key.dwColorSpaceLowValue;
}

IDirectDrawSurface7* CreatePlainSurface(int nWidth, int nHeight)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = DWORD(nWidth);
    desc.dwHeight = DWORD(nHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* pSurface = nullptr;
    EXPECT_EQ(CDisplayAccess::DirectDraw()->CreateSurface(&desc, &pSurface, nullptr), DD_OK);
    return pSurface;
}

SSection MakeSection(int nWidth, int nHeight, int nBitsPerPixel, const std::vector<RGBQUAD>& palette,
                     DWORD dwCompression, const DWORD* pMasks, bool bTopDown)
{
    // The header, then masks or colours, as BITMAPINFO lays them out.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = nWidth;
    header.biHeight = bTopDown ? -nHeight : nHeight;
    header.biPlanes = 1;
    header.biBitCount = WORD(nBitsPerPixel);
    header.biCompression = dwCompression;
    header.biClrUsed = DWORD(palette.size());
    std::memcpy(info.data(), &header, sizeof header);
    if (pMasks != nullptr)
        std::memcpy(info.data() + sizeof header, pMasks, 3 * sizeof(DWORD));
    if (!palette.empty())
        std::memcpy(info.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
    SSection section;
    section.hBitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                       &section.pBits, nullptr, 0);
    return section;
}

SSection MakeXrgbSection(int nWidth, int nHeight)
{
    return MakeSection(nWidth, nHeight, 32, {}, BI_RGB, nullptr, true);
}

uint32_t* XrgbBits(const SSection& section)
{
    return static_cast<uint32_t*>(section.pBits);
}

std::vector<uint32_t> ColorsOf(HBITMAP hBitmap)
{
    BITMAP bitmap;
    if (GetObjectA(hBitmap, sizeof bitmap, &bitmap) != int(sizeof bitmap)) {
        ADD_FAILURE() << "not a bitmap";
        return {};
    }
    SSection target = MakeXrgbSection(bitmap.bmWidth, bitmap.bmHeight);
    HDC hdcSource = CreateCompatibleDC(nullptr);
    HDC hdcTarget = CreateCompatibleDC(nullptr);
    HGDIOBJ hOldSource = SelectObject(hdcSource, hBitmap);
    HGDIOBJ hOldTarget = SelectObject(hdcTarget, target.hBitmap);
    EXPECT_TRUE(BitBlt(hdcTarget, 0, 0, bitmap.bmWidth, bitmap.bmHeight, hdcSource, 0, 0, SRCCOPY));
    const uint32_t* pBits = XrgbBits(target);
    std::vector<uint32_t> colors(pBits, pBits + size_t(bitmap.bmWidth) * size_t(bitmap.bmHeight));
    SelectObject(hdcSource, hOldSource);
    SelectObject(hdcTarget, hOldTarget);
    DeleteDC(hdcSource);
    DeleteDC(hdcTarget);
    DeleteObject(target.hBitmap);
    return colors;
}

void CGraphicsTest::SetUp()
{
    BeginGraphicsTest();
    m_pFolder = std::make_unique<CScratchFolder>();
    m_directory = m_pFolder->GetPath().string();
}

void CGraphicsTest::TearDown()
{
    Close();
    EndGraphicsTest();
    m_pFolder.reset();
}

bool CGraphicsTest::Open(EDisplay display)
{
    const bool bFullScreen = display == EDisplay::kFullScreen565 || display == EDisplay::kFullScreen555;
    ArrangeDesktop(display);
    CGameObject::SetScreenMode(bFullScreen);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    // Window classes outlive a test, so each test registers one of its own name.
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    static int s_nOpened = 0;
    std::string title = std::string("graphics-") + pInfo->test_suite_name() + "-" + pInfo->name() + "-" +
                        std::to_string(++s_nOpened);
    m_bOpen = test::Initialize(title.c_str());
    return m_bOpen;
}

void CGraphicsTest::Close()
{
    if (m_bOpen)
        test::Uninitialize();
    m_bOpen = false;
    CGameObject::doTask = false;
}

bool CGraphicsTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    return WriteBytes(m_directory + "/" + name, bytes);
}

}  // namespace test
