#include "GdiFont.h"

#include "FontFace.h"
#include "FontLibrary.h"

namespace host {

CGdiFont::CGdiFont(const CFontDescription& description, bool bStock)
    : CGdiObject(EGdiKind::kFont, bStock), m_description(description)
{
}

CGdiFont::~CGdiFont() = default;

CFontFace& CGdiFont::GetFace()
{
    if (m_pFace == nullptr)
        m_pFace = IsStock() ? CFontLibrary::GetShared().GetSystemFont()
                            : CFontLibrary::GetShared().GetFace(m_description);
    return *m_pFace;
}

}  // namespace host
