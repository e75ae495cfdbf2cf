#include "FontLibrary.h"

#include "FontResolver.h"
#include "core/LoadFailures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace host {

CFontLibrary::CFontLibrary(EFonts eFonts) : m_eFonts(eFonts) {}

CFontLibrary::~CFontLibrary()
{
    FinishPreparing();
}

CFontLibrary& CFontLibrary::GetShared()
{
    static CFontLibrary s_library;
    return s_library;
}

CFontDescription CFontLibrary::GetSystemFontDescription()
{
    CFontDescription description;
    description.m_nHeight = 16;
    description.m_nWeight = CFontDescription::nNormalWeight;
    description.m_nCharSet = CFontDescription::nShiftJisCharSet;
    description.m_faceName = CFontResolver::szFallbackFamily;
    return description;
}

void CFontLibrary::Prepare()
{
    if (m_bStarted || m_preparation.joinable())
        return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads makes the resolver when it is first needed.
    return;
#endif
    // Only the thread writes the resolver until Start joins it.
    m_preparation = std::thread([this] { m_pResolver = std::make_unique<CFontResolver>(m_eFonts == EFonts::System); });
}

void CFontLibrary::FinishPreparing()
{
    if (m_preparation.joinable())
        m_preparation.join();
}

void CFontLibrary::Start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    FT_Library pFreeType = nullptr;
    if (FT_Init_FreeType(&pFreeType) == 0)
        m_pFreeType = std::shared_ptr<FT_LibraryRec_>(pFreeType, FT_Done_FreeType);
    // The resolver the preparation made, whether or not it has been joined yet.
    FinishPreparing();
    if (m_pResolver == nullptr)
        m_pResolver = std::make_unique<CFontResolver>(m_eFonts == EFonts::System);
}

std::shared_ptr<CFontFace> CFontLibrary::GetFace(const CFontDescription& description)
{
    auto found = m_faces.find(description);
    if (found != m_faces.end()) {
        if (std::shared_ptr<CFontFace> pFace = found->second.lock())
            return pFace;
    }

    Start();
    for (auto it = m_faces.begin(); it != m_faces.end();) {
        if (it->second.expired())
            it = m_faces.erase(it);
        else
            ++it;
    }
    const std::vector<CFontMatch> candidates = m_pResolver->Resolve(description);
    auto pFace = std::make_shared<CFontFace>(description, m_pFreeType, candidates);
    if (!pFace->HasFont())
        TellNoFont(description, candidates.size());
    else if (pFace->IsFallback() && !description.m_faceName.empty())
        SayLoadFailure(
            "font", description.m_faceName,
            (std::string("no face of that name here; its texts are drawn in ") + CFontResolver::szFallbackFamily)
                .c_str());
    m_faces[description] = pFace;
    return pFace;
}

// Without a font every text is empty and the screen shows nothing of it, so
// the user is told once what is missing and where it comes from.
void CFontLibrary::TellNoFont(const CFontDescription& description, size_t nCandidates)
{
    if (m_eFonts != EFonts::System || m_bToldNoFont)
        return;
    m_bToldNoFont = true;
    const char* szConfig = std::getenv("FONTCONFIG_FILE");
    std::string found = nCandidates == 0 ? "fontconfig knows no font"
                                         : "none of the " + std::to_string(nCandidates) +
                                               " font files that fontconfig named would open";
    if (szConfig != nullptr && *szConfig != '\0')
        found += std::string(" (its configuration: FONTCONFIG_FILE=") + szConfig + ")";
    std::fprintf(stderr,
                 "quorvel host: no font to draw text with: \"%s\" was asked for; it, %s and any other "
                 "scalable font were looked for, but %s; %s comes with the Debian package "
                 "fonts-ipafont-gothic, and texts draw nothing without it\n",
                 description.m_faceName.c_str(), CFontResolver::szFallbackFamily, found.c_str(),
                 CFontResolver::szFallbackFamily);
}

std::shared_ptr<CFontFace> CFontLibrary::GetSystemFont()
{
    if (m_pSystemFont == nullptr)
        m_pSystemFont = GetFace(GetSystemFontDescription());
    return m_pSystemFont;
}

size_t CFontLibrary::GetLiveFaceCount() const
{
    size_t nCount = 0;
    for (const auto& entry : m_faces) {
        if (!entry.second.expired())
            ++nCount;
    }
    return nCount;
}

}  // namespace host
