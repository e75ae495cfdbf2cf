#pragma once
// The pictures of the icons that LoadIconA handed out, for the windows of
// classes that carry them.

#include "backend_interface/Display.h"
#include "win32/User32.h"

namespace host {

// The icon's picture at the size of a window's icon (32 x 32); false, with
// the picture empty, for the system's stock icons, for a handle LoadIconA did
// not give, and for a resource that cannot be read (traced with its reason).
bool GetIconPicture(HICON hIcon, SIcon& icon);

}  // namespace host
