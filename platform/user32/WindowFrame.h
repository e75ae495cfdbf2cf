#pragma once
// The host's window frame metrics: how far the outer window reaches beyond
// its client area for each window style.

#include "win32/User32.h"

namespace host {

// Grows a client rectangle to the outer window rectangle of the style.
void AddWindowFrame(RECT& rc, DWORD dwStyle);
// Shrinks an outer window rectangle to its client rectangle.
void RemoveWindowFrame(RECT& rc, DWORD dwStyle);

}  // namespace host
