#pragma once
// The host's fonts: FreeType, the fontconfig resolver and the faces made so
// far, shared by equal descriptions, and the stock system font.

#include "FontDescription.h"
#include "FontFace.h"

#include <map>
#include <memory>
#include <thread>

struct FT_LibraryRec_;

namespace host {

class CFontResolver;

class CFontLibrary {
public:
    enum class EFonts { System, None };

    // EFonts::None stands for a machine without fonts, for tests.
    explicit CFontLibrary(EFonts eFonts = EFonts::System);
    ~CFontLibrary();
    CFontLibrary(const CFontLibrary&) = delete;
    CFontLibrary& operator=(const CFontLibrary&) = delete;

    // The library the GDI functions use, freed at exit.
    static CFontLibrary& GetShared();

    // The stock SYSTEM_FONT: IPAGothic in a 16-pixel cell, regular weight;
    // Japanese Windows' system font draws kanji in one-pixel strokes, and
    // emboldening fills them in at this size.
    static CFontDescription GetSystemFontDescription();

    // Reads the font configuration on a thread of its own until
    // FinishPreparing, so that something else that takes long can go on
    // meanwhile.
    void Prepare();
    void FinishPreparing();

    // The face for the description; a face stays shared while anyone holds it.
    // Never null: without a font the face draws empty masks.
    std::shared_ptr<CFontFace> GetFace(const CFontDescription& description);
    // Kept until the library goes, as a stock object is never deleted.
    std::shared_ptr<CFontFace> GetSystemFont();

    size_t GetLiveFaceCount() const;

private:
    // FreeType and fontconfig start at first use, so that a program that never
    // draws text does not pay for reading the font configuration.
    void Start();
    void TellNoFont(const CFontDescription& description, size_t nCandidates);

    EFonts m_eFonts;
    bool m_bStarted = false;
    bool m_bToldNoFont = false;
    std::thread m_preparation;
    // Faces hold FreeType too, so that one deleted after the library still
    // has it.
    std::shared_ptr<FT_LibraryRec_> m_pFreeType;
    std::unique_ptr<CFontResolver> m_pResolver;
    std::map<CFontDescription, std::weak_ptr<CFontFace>> m_faces;
    std::shared_ptr<CFontFace> m_pSystemFont;
};

}  // namespace host
