#pragma once
// Small golden pictures: a capture is held against a PNG kept in the
// repository, pixel for pixel. With QUORVEL_UPDATE_GOLDEN=1 in the
// environment the capture becomes the new golden picture instead, to be
// looked at and committed.

#include "host/HostControl.h"

#include <string>

namespace test {

// The PNG's pixels as 0x00RRGGBB; an empty picture when it cannot be read.
host::SImage LoadPng(const std::string& path);

// Empty when the capture matches; otherwise what differs, and the capture is
// written beside the test's temporary files for a look.
std::string CompareWithGolden(const host::SImage& capture, const std::string& goldenPath);

}  // namespace test
