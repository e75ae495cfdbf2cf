#pragma once
// What the bitmap loading tests share, on the host and on the system.

#include "GraphicsTest.h"

namespace test {

const UINT kFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

inline HBITMAP LoadFile(const char* szName, UINT fuLoad = kFromFile, int cx = 0, int cy = 0)
{
    return static_cast<HBITMAP>(LoadImageA(nullptr, szName, IMAGE_BITMAP, cx, cy, fuLoad));
}

// The game's hands, loaded from a file without a DIB section, as a device
// bitmap of the desktop's depth that keeps its bits to itself.
inline void ExpectDeviceBitmap(int nDesktopBits)
{
    ASSERT_TRUE(WriteBytes("hands.bmp", EncodeBitmapFile(JankenPicture())));
    HBITMAP hBitmap = LoadFile("hands.bmp", LR_LOADFROMFILE);
    ASSERT_NE(hBitmap, nullptr);
    EXPECT_EQ(GetObjectA(hBitmap, 0, nullptr), int(sizeof(BITMAP)));
    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof(DIBSECTION), &bitmap), int(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 72);
    EXPECT_EQ(bitmap.bmBitsPixel, nDesktopBits);
    EXPECT_EQ(bitmap.bmBits, nullptr) << "a device bitmap keeps its bits to itself";
    const std::vector<uint32_t> colors = ColorsOf(hBitmap);
    EXPECT_EQ(colors[0], 0x00FF00u);
    EXPECT_EQ(colors[10 * 72 + 10], 0xFF0000u);
    EXPECT_TRUE(DeleteObject(hBitmap));
}

}  // namespace test
