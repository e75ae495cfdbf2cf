#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace host {

namespace {

// Heights and widths beyond this are cut to it: no screen shows a larger
// glyph, and a mask of that height stays a few megabytes.
constexpr int nMaxSize = 1000;
// A text's mask is cut at this width, past the edge of any screen.
constexpr int nMaxTextWidth = 32767;
// The slant of a synthesised italic, about 12 degrees, in 16.16.
constexpr FT_Fixed nItalicShear = 0x366A;

int Clamp(int n, int nLow, int nHigh)
{
    return std::min(std::max(n, nLow), nHigh);
}

}  // namespace

CFontFace::CFontFace(const CFontDescription& description, std::shared_ptr<FT_LibraryRec_> pFreeType,
                     const std::vector<CFontMatch>& candidates)
    : m_description(description), m_pFreeType(std::move(pFreeType))
{
    if (m_pFreeType != nullptr) {
        for (const CFontMatch& match : candidates) {
            if (Open(match))
                break;
        }
    }
    SetSize();
}

CFontFace::~CFontFace()
{
    if (m_pFace != nullptr)
        FT_Done_Face(m_pFace);
}

namespace {

unsigned long ReadFontFile(FT_Stream pStream, unsigned long nOffset, unsigned char* pBuffer, unsigned long nCount)
{
    const int fd = int(pStream->descriptor.value);
    // A call with no bytes asks only whether the offset lies inside the file: 0 says it does.
    if (nCount == 0)
        return nOffset <= pStream->size ? 0 : 1;
    unsigned long nDone = 0;
    while (nDone < nCount) {
        const ssize_t nRead = pread(fd, pBuffer + nDone, nCount - nDone, off_t(nOffset + nDone));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            break;
        nDone += unsigned(nRead);
    }
    return nDone;
}

void CloseFontFile(FT_Stream pStream)
{
    close(int(pStream->descriptor.value));
    pStream->descriptor.value = -1;
}

}  // namespace

bool CFontFace::Open(const CFontMatch& match)
{
    const int fd = open(match.m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0)
        return false;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        close(fd);
        return false;
    }
    auto pStream = std::make_unique<FT_StreamRec>();
    pStream->size = unsigned(status.st_size);
    pStream->descriptor.value = fd;
    pStream->read = ReadFontFile;
    pStream->close = CloseFontFile;
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = pStream.get();
    // FreeType closes the stream itself, even when the face cannot be opened.
    FT_Face pFace = nullptr;
    if (FT_Open_Face(m_pFreeType.get(), &args, match.m_nIndex, &pFace) != 0)
        return false;
    if (!FT_IS_SCALABLE(pFace) || pFace->units_per_EM == 0) {
        FT_Done_Face(pFace);
        return false;
    }
    m_pFace = pFace;
    m_pStream = std::move(pStream);
    m_path = match.m_path;
    m_bFallback = match.m_bFallback;
    m_family = !match.m_family.empty() ? match.m_family : (pFace->family_name ? pFace->family_name : "");

    const TT_OS2* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(pFace, FT_SFNT_OS2));
    bool bFaceIsBold = pOs2 != nullptr && pOs2->version != 0xFFFF
                           ? pOs2->usWeightClass >= CFontDescription::nFirstBoldWeight
                           : (pFace->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    m_bEmbolden = m_description.IsBold() && !bFaceIsBold;
    m_bSlant = m_description.m_bItalic && (pFace->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    return true;
}

void CFontFace::SetSize()
{
    int nHeight = m_description.m_nHeight == 0 ? CFontDescription::nDefaultCellHeight
                                               : Clamp(m_description.m_nHeight, -nMaxSize, nMaxSize);
    int nWidth = Clamp(std::abs(Clamp(m_description.m_nWidth, -nMaxSize, nMaxSize)), 0, nMaxSize);
    if (m_pFace == nullptr) {
        m_nAscent = std::abs(nHeight);
        m_nDescent = 0;
        m_nAverageCharWidth = nWidth;
        return;
    }

    // The cell is the face's ascender and descender as FreeType reads them
    // (hhea). IPAGothic's Windows descent is far deeper than its design one and
    // would shrink the em of a 12-pixel cell to 11 pixels, off the grid of
    // the Windows gothic face that it stands in for.
    double dEm = m_pFace->units_per_EM;
    double dAscender = m_pFace->ascender;
    double dDescender = -double(m_pFace->descender);
    if (dAscender <= 0 || dDescender < 0 || dAscender + dDescender <= 0) {
        dAscender = dEm * 0.88;
        dDescender = dEm * 0.12;
    }
    double dPixelsPerEm;
    if (nHeight > 0) {
        dPixelsPerEm = nHeight * dEm / (dAscender + dDescender);
        m_nAscent = int(std::lround(dAscender * nHeight / (dAscender + dDescender)));
        m_nDescent = nHeight - m_nAscent;
    } else {
        dPixelsPerEm = -nHeight;
        m_nAscent = int(std::lround(dAscender * dPixelsPerEm / dEm));
        m_nDescent = int(std::lround(dDescender * dPixelsPerEm / dEm));
    }

    const TT_OS2* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_pFace, FT_SFNT_OS2));
    double dAverage = pOs2 != nullptr && pOs2->version != 0xFFFF && pOs2->xAvgCharWidth > 0 ? pOs2->xAvgCharWidth
                                                                                            : dEm / 2;
    double dPixelsPerEmX = nWidth > 0 ? nWidth * dEm / dAverage : dPixelsPerEm;
    m_nAverageCharWidth = nWidth > 0 ? nWidth : int(std::lround(dAverage * dPixelsPerEm / dEm));
    FT_F26Dot6 nCharWidth = std::max<FT_F26Dot6>(64, std::lround(dPixelsPerEmX * 64));
    FT_F26Dot6 nCharHeight = std::max<FT_F26Dot6>(64, std::lround(dPixelsPerEm * 64));
    FT_Set_Char_Size(m_pFace, nCharWidth, nCharHeight, 72, 72);

    int nCell = GetCellHeight();
    double dScale = dPixelsPerEm / dEm;
    m_nUnderlineRows = std::max(1, int(std::lround(m_pFace->underline_thickness * dScale)));
    int nUnderlineMiddle = m_nAscent + int(std::lround(-m_pFace->underline_position * dScale));
    m_nUnderlineTop = Clamp(nUnderlineMiddle - m_nUnderlineRows / 2, 0, std::max(nCell - m_nUnderlineRows, 0));
    double dStrikeOut = dAscender * 0.3;
    double dStrikeOutSize = m_pFace->underline_thickness;
    if (pOs2 != nullptr && pOs2->version != 0xFFFF && pOs2->yStrikeoutSize > 0) {
        dStrikeOut = pOs2->yStrikeoutPosition;
        dStrikeOutSize = pOs2->yStrikeoutSize;
    }
    m_nStrikeOutRows = std::max(1, int(std::lround(dStrikeOutSize * dScale)));
    m_nStrikeOutTop = Clamp(m_nAscent - int(std::lround(dStrikeOut * dScale)), 0,
                            std::max(nCell - m_nStrikeOutRows, 0));
}

CFontFace::CGlyph CFontFace::LoadGlyph(unsigned nGlyphIndex)
{
    CGlyph glyph;
    ++m_nGlyphLoads;
    FT_Int32 nFlags = FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    // Embedded bitmaps cannot be slanted or emboldened as outlines can.
    if (m_bEmbolden || m_bSlant)
        nFlags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(m_pFace, nGlyphIndex, nFlags) != 0 &&
        (nGlyphIndex == 0 || FT_Load_Glyph(m_pFace, 0, nFlags) != 0))
        return glyph;

    FT_GlyphSlot pSlot = m_pFace->glyph;
    int nBolden = 0;
    if (pSlot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (m_bSlant) {
            FT_Matrix shear = {0x10000, nItalicShear, 0, 0x10000};
            FT_Outline_Transform(&pSlot->outline, &shear);
        }
        if (m_bEmbolden) {
            // GDI thickens a synthesised bold by a pixel at text sizes and
            // widens each character by as much.
            nBolden = std::max(1, int(std::lround(double(m_pFace->size->metrics.y_ppem) / 24)));
            FT_Outline_EmboldenXY(&pSlot->outline, nBolden * 64, 0);
        }
    }
    glyph.m_nAdvance = int((pSlot->advance.x + 32) / 64) + nBolden;
    if (pSlot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(pSlot, FT_RENDER_MODE_MONO) != 0)
        return glyph;

    const FT_Bitmap& bitmap = pSlot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    glyph.m_nLeft = pSlot->bitmap_left;
    glyph.m_nTop = pSlot->bitmap_top;
    glyph.m_nWidth = int(bitmap.width);
    glyph.m_nRows = int(bitmap.rows);
    glyph.m_pixels.assign(size_t(glyph.m_nWidth) * size_t(glyph.m_nRows), 0);
    for (int y = 0; y < glyph.m_nRows; ++y) {
        int nRow = bitmap.pitch >= 0 ? y : glyph.m_nRows - 1 - y;
        const unsigned char* pRow = bitmap.buffer + ptrdiff_t(nRow) * std::abs(bitmap.pitch);
        uint8_t* pOut = glyph.m_pixels.data() + size_t(y) * size_t(glyph.m_nWidth);
        for (int x = 0; x < glyph.m_nWidth; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                pOut[x] = (pRow[x >> 3] >> (7 - (x & 7))) & 1;
            else
                pOut[x] = pRow[x] >= 128 ? 1 : 0;
        }
    }
    return glyph;
}

const CFontFace::CGlyph& CFontFace::GetGlyph(char32_t c)
{
    // A character that the face lacks shows as its missing-glyph box (glyph 0),
    // whatever other fonts are installed.
    unsigned nGlyphIndex = FT_Get_Char_Index(m_pFace, FT_ULong(c));
    if (CGlyph* pGlyph = m_glyphs.Find(nGlyphIndex))
        return *pGlyph;
    return m_glyphs.Insert(nGlyphIndex, LoadGlyph(nGlyphIndex));
}

int CFontFace::MeasureText(const char32_t* pText, size_t nLength)
{
    if (m_pFace == nullptr)
        return 0;
    int nWidth = 0;
    for (size_t i = 0; i < nLength; ++i) {
        nWidth += GetGlyph(pText[i]).m_nAdvance;
        if (nWidth >= nMaxTextWidth)
            return nMaxTextWidth;
    }
    return nWidth;
}

std::shared_ptr<const CTextMask> CFontFace::RenderText(const std::u32string& text)
{
    if (std::shared_ptr<const CTextMask>* pMask = m_texts.Find(text))
        return *pMask;

    ++m_nRenders;
    auto pMask = std::make_shared<CTextMask>(MeasureText(text), GetCellHeight(), m_nAscent);
    LayOut(text.data(), text.size(), pMask->GetWidth(), [&pMask](int x, int y) { pMask->SetPixel(x, y); });
    return m_texts.Insert(text, std::move(pMask));
}

void CFontFace::ClearCaches()
{
    m_glyphs.Clear();
    m_texts.Clear();
}

}  // namespace host
