#pragma once
// A surface's pixels held against a PNG kept in the repository, pixel for
// pixel, by the tests' own PNG reader, so that the Windows build under Wine
// holds the same pictures as the native one. With QUORVEL_UPDATE_GOLDEN=1
// the pixels become the new golden picture instead, to be looked at and
// committed.

#include "GraphicsTest.h"

#include <string>

namespace test {

// Empty when the pixels (16-bit 5-6-5 or 5-5-5, or 32-bit) match the golden
// picture; otherwise what differs.
std::string CompareSurfaceWithGolden(const SSurfacePixels& pixels, bool bRgb555, const std::string& goldenPath);

}  // namespace test
