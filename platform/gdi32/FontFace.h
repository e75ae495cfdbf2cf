#pragma once
// One font at one size, as a GDI font object draws: the face opened with
// FreeType, its cell metrics, and its texts rasterised without antialiasing,
// kept so that a text drawn every frame is rasterised once.

#include "FontDescription.h"
#include "FontResolver.h"
#include "LruCache.h"
#include "TextMask.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StreamRec_;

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
    int MeasureText(const std::u32string& text) { return MeasureText(text.data(), text.size()); }
    int MeasureText(const char32_t* pText, size_t nLength);
    // The text in its cell box, baseline at the ascent; the same mask comes
    // back while the text stays in the cache.
    std::shared_ptr<const CTextMask> RenderText(const std::u32string& text);
    // Lays the text out in its cell box as RenderText draws it, calling
    // plot(x, y) for every pixel of the box that a glyph or a line covers,
    // the baseline at the ascent; nWidth is the box's, as MeasureText gives
    // it. Nothing is allocated but for glyphs that are met for the first time.
    template <typename FPlot>
    void LayOut(const char32_t* pText, size_t nLength, int nWidth, FPlot plot);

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

    CFontDescription m_description;
    std::shared_ptr<FT_LibraryRec_> m_pFreeType;
    FT_FaceRec_* m_pFace = nullptr;
    // The font file, read where FreeType asks: a face of a large CJK font
    // needs a small part of it, which mapping the file would keep in memory
    // page by page with what lies around it.
    std::unique_ptr<FT_StreamRec_> m_pStream;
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

template <typename FPlot>
void CFontFace::LayOut(const char32_t* pText, size_t nLength, int nWidth, FPlot plot)
{
    if (m_pFace == nullptr)
        return;
    const int nHeight = GetCellHeight();
    int nPen = 0;
    for (size_t i = 0; i < nLength && nPen < nWidth; ++i) {
        const CGlyph& glyph = GetGlyph(pText[i]);
        const int nLeft = nPen + glyph.m_nLeft;
        const int nTop = m_nAscent - glyph.m_nTop;
        for (int y = std::max(0, -nTop); y < glyph.m_nRows && nTop + y < nHeight; ++y) {
            const uint8_t* pRow = glyph.m_pixels.data() + size_t(y) * size_t(glyph.m_nWidth);
            for (int x = std::max(0, -nLeft); x < glyph.m_nWidth && nLeft + x < nWidth; ++x) {
                if (pRow[x])
                    plot(nLeft + x, nTop + y);
            }
        }
        nPen += glyph.m_nAdvance;
    }
    auto fill = [&](int nTop, int nRows) {
        for (int y = std::max(nTop, 0); y < nTop + nRows && y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x)
                plot(x, y);
        }
    };
    if (m_description.m_bUnderline)
        fill(m_nUnderlineTop, m_nUnderlineRows);
    if (m_description.m_bStrikeOut)
        fill(m_nStrikeOutTop, m_nStrikeOutRows);
}

}  // namespace host
