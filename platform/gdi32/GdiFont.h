#pragma once
// A GDI font: what CreateFontA was asked for, and the face that draws it.

#include "FontDescription.h"
#include "GdiObject.h"

#include <memory>

namespace host {

class CFontFace;

class CGdiFont final : public CGdiObject {
public:
    CGdiFont(const CFontDescription& description, bool bStock);
    ~CGdiFont() override;

    // The face, resolved when it is first needed, so that the stock font costs
    // nothing in a program that draws no text.
    CFontFace& GetFace();

private:
    CFontDescription m_description;
    std::shared_ptr<CFontFace> m_pFace;
};

}  // namespace host
