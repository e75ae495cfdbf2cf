// The stock GDI objects: they always exist, are never deleted, and selecting
// or deleting them is harmless.

#include "Gdi32.h"

namespace {

HBRUSH__ s_stockBrushes[NULL_BRUSH + 1];
HFONT__ s_systemFont;

}  // namespace

extern "C" HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH)
        return &s_stockBrushes[i];
    if (i == SYSTEM_FONT)
        return &s_systemFont;
    return nullptr;
}
