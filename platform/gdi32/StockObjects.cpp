// The stock GDI objects: they always exist, are never deleted, and selecting
// or deleting them is harmless.

#include "FontLibrary.h"
#include "Gdi32Host.h"
#include "GdiFont.h"
#include "GdiObject.h"

namespace {

struct SStockObjects {
    host::CGdiObject brushes[NULL_BRUSH + 1] = {
        {host::EGdiKind::kBrush, true}, {host::EGdiKind::kBrush, true}, {host::EGdiKind::kBrush, true},
        {host::EGdiKind::kBrush, true}, {host::EGdiKind::kBrush, true}, {host::EGdiKind::kBrush, true},
    };
    host::CGdiFont systemFont{host::CFontLibrary::GetSystemFontDescription(), true};
};

SStockObjects& Stock()
{
    static SStockObjects s_stock;
    return s_stock;
}

}  // namespace

namespace host {

void PrepareFonts()
{
    CFontLibrary::GetShared().Prepare();
}

void FinishPreparingFonts()
{
    CFontLibrary::GetShared().FinishPreparing();
}

}  // namespace host

extern "C" HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH)
        return static_cast<HGDIOBJ>(Stock().brushes[i].GetHandle());
    if (i == SYSTEM_FONT)
        return static_cast<HGDIOBJ>(Stock().systemFont.GetHandle());
    return nullptr;
}
