// The font resolver of a machine without fontconfig whose only face comes
// packaged with the program (the browser build): every face is IPAGothic,
// which stands in for the Windows gothic faces as the fontconfig rules make it
// do elsewhere, and for any other face as the fallback.

#include "FontResolver.h"

#include <cstdio>

#ifndef QUORVEL_PACKAGED_FONT
#error "QUORVEL_PACKAGED_FONT names the packaged face file"
#endif

namespace host {

const char* const CFontResolver::szFallbackFamily = "IPAGothic";

namespace {

// Family names compared as fontconfig compares them: blanks and the case of
// ASCII letters do not count.
bool IsSameFamily(const char* pA, const char* pB)
{
    auto next = [](const char*& p) {
        while (*p == ' ')
            ++p;
        char c = *p;
        if (c != 0)
            ++p;
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    for (;;) {
        char a = next(pA);
        char b = next(pB);
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
}

// The faces that are IPAGothic by name or by the rules.
bool IsPackagedFace(const std::string& face)
{
    for (const char* szName : {"IPAGothic", "MS Gothic", "ＭＳ ゴシック"}) {
        if (IsSameFamily(face.c_str(), szName))
            return true;
    }
    return false;
}

}  // namespace

CFontResolver::CFontResolver(bool bSystemFonts)
{
    // The face is there when the page's files are: the resolver knows it
    // only then, and only when it is asked to know the system's fonts.
    if (bSystemFonts) {
        if (FILE* pFile = std::fopen(QUORVEL_PACKAGED_FONT, "rb")) {
            std::fclose(pFile);
            m_bPackagedFace = true;
        }
    }
}

CFontResolver::~CFontResolver() = default;

std::vector<CFontMatch> CFontResolver::Resolve(const CFontDescription& description) const
{
    std::vector<CFontMatch> candidates;
    if (!m_bPackagedFace)
        return candidates;
    CFontMatch match;
    match.m_path = QUORVEL_PACKAGED_FONT;
    match.m_family = szFallbackFamily;
    match.m_bFallback = !IsPackagedFace(description.m_faceName);
    candidates.push_back(match);
    return candidates;
}

}  // namespace host
