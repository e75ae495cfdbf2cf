#include "FontDescription.h"

#include <tuple>

namespace host {

namespace {

auto Fields(const CFontDescription& d)
{
    return std::tie(d.m_nHeight, d.m_nWidth, d.m_nWeight, d.m_bItalic, d.m_bUnderline, d.m_bStrikeOut, d.m_nCharSet,
                    d.m_nPitchAndFamily, d.m_faceName);
}

}  // namespace

const char* CFontDescription::GetLanguage() const
{
    switch (m_nCharSet) {
    case nShiftJisCharSet:
        return "ja";
    case 129:
        return "ko";
    case 134:
        return "zh-cn";
    case 136:
        return "zh-tw";
    case 161:
        return "el";
    case 162:
        return "tr";
    case 177:
        return "he";
    case 178:
        return "ar";
    case 204:
        return "ru";
    case 222:
        return "th";
    default:
        return nullptr;
    }
}

bool CFontDescription::operator==(const CFontDescription& other) const
{
    return Fields(*this) == Fields(other);
}

bool CFontDescription::operator<(const CFontDescription& other) const
{
    return Fields(*this) < Fields(other);
}

}  // namespace host
