#include "FontResolver.h"

#include <fontconfig/fontconfig.h>

namespace host {

const char* const CFontResolver::szFallbackFamily = "IPAGothic";

namespace {

// Debian's fontconfig knows neither Windows name and sends both to a Latin
// face; these rules come after the system's, so nothing else overrides them.
const char szAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family" qual="any"><string>MS Gothic</string></test>
    <edit name="family" mode="assign" binding="strong"><string>IPAGothic</string></edit>
  </match>
  <match target="pattern">
    <test name="family" qual="any"><string>ＭＳ ゴシック</string></test>
    <edit name="family" mode="assign" binding="strong"><string>IPAGothic</string></edit>
  </match>
</fontconfig>
)";

const FcChar8* Text(const char* sz)
{
    return reinterpret_cast<const FcChar8*>(sz);
}

FcPattern* MakePattern(FcConfig* pConfig, const std::string& family, const CFontDescription& description)
{
    FcPattern* pPattern = FcPatternCreate();
    if (pPattern == nullptr)
        return nullptr;
    FcPatternAddString(pPattern, FC_FAMILY, Text(family.c_str()));
    if (const char* szLanguage = description.GetLanguage()) {
        FcLangSet* pLanguages = FcLangSetCreate();
        FcLangSetAdd(pLanguages, Text(szLanguage));
        FcPatternAddLangSet(pPattern, FC_LANG, pLanguages);
        FcLangSetDestroy(pLanguages);
    }
    FcPatternAddInteger(pPattern, FC_WEIGHT, FcWeightFromOpenType(description.GetEffectiveWeight()));
    FcPatternAddInteger(pPattern, FC_SLANT, description.m_bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pPattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    return pPattern;
}

// Family names are compared as fontconfig compares them: blanks and the case
// of ASCII letters do not count.
bool IsSameFamily(const FcChar8* szA, const FcChar8* szB)
{
    auto next = [](const FcChar8*& p) {
        while (*p == ' ')
            ++p;
        FcChar8 c = *p;
        if (c != 0)
            ++p;
        return c >= 'A' && c <= 'Z' ? FcChar8(c - 'A' + 'a') : c;
    };
    for (;;) {
        FcChar8 a = next(szA);
        FcChar8 b = next(szB);
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
}

bool HasFamily(FcPattern* pFont, const FcChar8* szFamily)
{
    FcChar8* szName = nullptr;
    for (int i = 0; FcPatternGetString(pFont, FC_FAMILY, i, &szName) == FcResultMatch; ++i) {
        if (IsSameFamily(szName, szFamily))
            return true;
    }
    return false;
}

// fontconfig always answers with some font; it is the face asked for only when
// its family is that face or a name that a rule put before it in the pattern.
bool IsFamilyAskedFor(FcPattern* pFont, FcPattern* pPattern, const std::string& family)
{
    int nLast = 0;
    FcChar8* szName = nullptr;
    for (int i = 0; FcPatternGetString(pPattern, FC_FAMILY, i, &szName) == FcResultMatch; ++i) {
        if (IsSameFamily(szName, Text(family.c_str()))) {
            nLast = i;
            break;
        }
    }
    for (int i = 0; i <= nLast && FcPatternGetString(pPattern, FC_FAMILY, i, &szName) == FcResultMatch; ++i) {
        if (HasFamily(pFont, szName))
            return true;
    }
    return false;
}

bool ToMatch(FcPattern* pFont, CFontMatch& match)
{
    FcChar8* szFile = nullptr;
    if (FcPatternGetString(pFont, FC_FILE, 0, &szFile) != FcResultMatch)
        return false;
    match.m_path = reinterpret_cast<const char*>(szFile);
    int nIndex = 0;
    if (FcPatternGetInteger(pFont, FC_INDEX, 0, &nIndex) == FcResultMatch)
        match.m_nIndex = nIndex;
    FcChar8* szFamily = nullptr;
    if (FcPatternGetString(pFont, FC_FAMILY, 0, &szFamily) == FcResultMatch)
        match.m_family = reinterpret_cast<const char*>(szFamily);
    return true;
}

void AddCandidate(std::vector<CFontMatch>& candidates, FcPattern* pFont, bool bFallback)
{
    CFontMatch match;
    if (!ToMatch(pFont, match))
        return;
    match.m_bFallback = bFallback;
    for (const CFontMatch& known : candidates) {
        if (known.m_path == match.m_path && known.m_nIndex == match.m_nIndex)
            return;
    }
    candidates.push_back(match);
}

}  // namespace

CFontResolver::CFontResolver(bool bSystemFonts)
    : m_pConfig(bSystemFonts ? FcInitLoadConfigAndFonts() : FcConfigCreate())
{
    if (m_pConfig == nullptr)
        return;
    FcConfigParseAndLoadFromMemory(m_pConfig, Text(szAliases), FcTrue);
    if (!bSystemFonts)
        FcConfigBuildFonts(m_pConfig);
}

CFontResolver::~CFontResolver()
{
    if (m_pConfig != nullptr)
        FcConfigDestroy(m_pConfig);
}

std::vector<CFontMatch> CFontResolver::Resolve(const CFontDescription& description) const
{
    std::vector<CFontMatch> candidates;
    if (m_pConfig == nullptr)
        return candidates;

    FcPattern* pLastResort = nullptr;
    const std::string& face = description.m_faceName;
    if (!face.empty()) {
        if (FcPattern* pPattern = MakePattern(m_pConfig, face, description)) {
            FcResult result;
            FcPattern* pFont = FcFontMatch(m_pConfig, pPattern, &result);
            if (pFont != nullptr) {
                if (IsFamilyAskedFor(pFont, pPattern, face))
                    AddCandidate(candidates, pFont, false);
                pLastResort = pFont;
            }
            FcPatternDestroy(pPattern);
        }
    }

    if (FcPattern* pPattern = MakePattern(m_pConfig, szFallbackFamily, description)) {
        FcResult result;
        FcPattern* pFont = FcFontMatch(m_pConfig, pPattern, &result);
        if (pFont != nullptr) {
            if (HasFamily(pFont, Text(szFallbackFamily)))
                AddCandidate(candidates, pFont, true);
            if (pLastResort == nullptr)
                pLastResort = pFont;
            else
                FcPatternDestroy(pFont);
        }
        FcPatternDestroy(pPattern);
    }

    if (pLastResort != nullptr) {
        AddCandidate(candidates, pLastResort, true);
        FcPatternDestroy(pLastResort);
    }
    return candidates;
}

}  // namespace host
