#pragma once
// Finds the installed font files for a font description with fontconfig. The
// Windows faces that the framework asks for are pinned to IPAGothic by rules
// of our own, so the choice does not hang on which other fonts are installed.

#include "FontDescription.h"

#include <string>
#include <vector>

struct _FcConfig;

namespace host {

class CFontMatch {
public:
    std::string m_path;
    int m_nIndex = 0;
    std::string m_family;
    // True when the font stands in for a face that is not installed.
    bool m_bFallback = false;
};

class CFontResolver {
public:
    // The family that stands in for the Windows gothic faces and for any face
    // that is not installed.
    static const char* const szFallbackFamily;

    // With bSystemFonts false the resolver knows no font at all, which is how
    // a machine without fonts behaves.
    explicit CFontResolver(bool bSystemFonts);
    ~CFontResolver();
    CFontResolver(const CFontResolver&) = delete;
    CFontResolver& operator=(const CFontResolver&) = delete;

    // The fonts to try, best first: the face asked for when it is installed,
    // then IPAGothic, then whatever font fontconfig likes best; empty when
    // there is no font.
    std::vector<CFontMatch> Resolve(const CFontDescription& description) const;

private:
#ifdef __EMSCRIPTEN__
    // The face comes packaged with the page: whether it is there.
    bool m_bPackagedFace = false;
#else
    _FcConfig* m_pConfig;
#endif
};

}  // namespace host
