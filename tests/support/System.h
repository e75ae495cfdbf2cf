#pragma once
// Which implementation of the Windows interfaces a test program runs on: the
// host's own, or (built with mingw-w64) the system's libraries, which CI runs
// under Wine. A check whose answer differs between the two says why beside it.

namespace test {

#if defined(_WIN32)
constexpr bool kOnWindows = true;
// The framework's library, and the library that gives a program LoadImageA.
constexpr const char* kFrameworkModule = "quorvelLibrary.dll";
constexpr const char* kInterfaceModule = "user32.dll";
#else
constexpr bool kOnWindows = false;
constexpr const char* kFrameworkModule = "libquorvelLibrary.so";
constexpr const char* kInterfaceModule = "libquorvelHost.so";
#endif

}  // namespace test
