#pragma once
// One font at one size, as a GDI font object draws: the face opened with
// FreeType, its cell metrics, and its texts rasterised without antialiasing,
// kept so that a text drawn every frame is rasterised once.

#include "FontDescription.h"
#include "FontResolver.h"
#include "LruCache.h"
#include "TextMask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace host {

class CFontFace {
public:
    static constexpr size_t nDefaultTextCacheLimit = 256;
    static constexpr size_t nGlyphCacheLimit = 2048;

    // Opens the first candidate that FreeType takes as a scalable face. With
    // none the face has no font: its texts have no width and no pixels.
    CFontFace(const CFontDescription& description, std::shared_ptr<FT_LibraryRec_> pFreeType,
              const std::vector<CFontMatch>& candidates);
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    const CFontDescription& GetDescription() const { return m_description; }
    bool HasFont() const { return m_pFace != nullptr; }
    // The family of the font in use, empty without one.
    const std::string& GetFamily() const { return m_family; }
    const std::string& GetPath() const { return m_path; }
    // True when the font in use stands in for a face that is not installed.
    bool IsFallback() const { return m_bFallback; }
    bool IsEmboldened() const { return m_bEmbolden; }
    bool IsSlanted() const { return m_bSlant; }

    int GetCellHeight() const { return m_nAscent + m_nDescent; }
    int GetAscent() const { return m_nAscent; }
    int GetDescent() const { return m_nDescent; }
    int GetAverageCharWidth() const { return m_nAverageCharWidth; }

    // The width of the text's cells: the sum of its glyphs' advances.
    int MeasureText(const std::u32string& text);
    // The text in its cell box, baseline at the ascent; the same mask comes
    // back while the text stays in the cache.
    std::shared_ptr<const CTextMask> RenderText(const std::u32string& text);

    // Texts rasterised so far, that is the calls that missed the cache.
    uint64_t GetRenderCount() const { return m_nRenders; }
    // Glyphs loaded and rendered by FreeType so far.
    uint64_t GetGlyphLoadCount() const { return m_nGlyphLoads; }
    size_t GetCachedTextCount() const { return m_texts.GetSize(); }
    size_t GetTextCacheLimit() const { return m_texts.GetLimit(); }
    void SetTextCacheLimit(size_t nLimit) { m_texts.SetLimit(nLimit); }
    void ClearCaches();

private:
    class CGlyph {
    public:
        int m_nLeft = 0;
        int m_nTop = 0;
        int m_nWidth = 0;
        int m_nRows = 0;
        int m_nAdvance = 0;
        std::vector<uint8_t> m_pixels;
    };

    bool Open(const CFontMatch& match);
    void SetSize();
    const CGlyph& GetGlyph(char32_t c);
    CGlyph LoadGlyph(unsigned nGlyphIndex);
    void DrawLines(CTextMask& mask) const;

    CFontDescription m_description;
    std::shared_ptr<FT_LibraryRec_> m_pFreeType;
    FT_FaceRec_* m_pFace = nullptr;
    std::string m_family;
    std::string m_path;
    bool m_bFallback = false;
    bool m_bEmbolden = false;
    bool m_bSlant = false;
    int m_nAscent = 0;
    int m_nDescent = 0;
    int m_nAverageCharWidth = 0;
    // Rows of the underline and the strike-out, from the top of the cell.
    int m_nUnderlineTop = 0;
    int m_nUnderlineRows = 0;
    int m_nStrikeOutTop = 0;
    int m_nStrikeOutRows = 0;
    uint64_t m_nRenders = 0;
    uint64_t m_nGlyphLoads = 0;
    CLruCache<unsigned, CGlyph> m_glyphs{nGlyphCacheLimit};
    CLruCache<std::u32string, std::shared_ptr<const CTextMask>> m_texts{nDefaultTextCacheLimit};
};

}  // namespace host
