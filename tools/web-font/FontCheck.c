/* Holds a subset of a face against the whole face: for every character
 * named, at every pixel size from 6 to 48 and as the host loads glyphs
 * (monochrome, with and without embedded bitmaps), the same advance, the
 * same place and the same pixels; and the same metrics of the face.
 *   font-check <whole face> <subset> <characters, UTF-8 file>
 * Exits 0 when they draw alike, 1 (saying where) when not. */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Turns one UTF-8 sequence at *pp into a code point and moves *pp past it. The first byte is read
   before any bounds check, so the caller must make sure that *pp is below pEnd. */
static int Decode(const unsigned char** pp, const unsigned char* pEnd, unsigned long* pCode)
{
    const unsigned char* p = *pp;
    int n = *p < 0x80 ? 0 : *p < 0xE0 ? 1 : *p < 0xF0 ? 2 : 3;
    /* The mask drops the length marker from the lead byte: 0x1F for n = 1, 0x0F for 2, 0x07 for 3.
       For E4 B8 AD, n is 2 and c starts as 4, then becomes 0x138 and finally 0x4E2D. */
    unsigned long c = n == 0 ? *p : *p & (0x3F >> n);
    /* A sequence cut off by the end of the text leaves *pp and *pCode untouched; main stops
       reading there. */
    if (p + n >= pEnd)
        return 0;
    for (int i = 1; i <= n; ++i)
        c = c << 6 | (p[i] & 0x3F);
    *pp = p + n + 1;
    *pCode = c;
    return 1;
}

static int SameMetrics(FT_Face a, FT_Face b)
{
    TT_OS2* pA = FT_Get_Sfnt_Table(a, FT_SFNT_OS2);
    TT_OS2* pB = FT_Get_Sfnt_Table(b, FT_SFNT_OS2);
    if (a->units_per_EM != b->units_per_EM || a->ascender != b->ascender || a->descender != b->descender ||
        a->height != b->height || a->underline_position != b->underline_position ||
        a->underline_thickness != b->underline_thickness || (pA == NULL) != (pB == NULL))
        return 0;
    /* The test above has settled that both tables exist or neither does, so checking pA alone
       guards pB too. Two faces without an OS/2 table count as equal. */
    return pA == NULL || (pA->xAvgCharWidth == pB->xAvgCharWidth && pA->usWinAscent == pB->usWinAscent &&
                          pA->usWinDescent == pB->usWinDescent && pA->sTypoAscender == pB->sTypoAscender &&
                          pA->sTypoDescender == pB->sTypoDescender && pA->yStrikeoutSize == pB->yStrikeoutSize &&
                          pA->yStrikeoutPosition == pB->yStrikeoutPosition);
}

/* Uses the pixel size currently set on each face, so main sets both sizes first. Each face has its
   own glyph slot, which lets both results be held at once. */
static int SameGlyph(FT_Face a, FT_Face b, unsigned long nCode, FT_Int32 nFlags)
{
    if (FT_Load_Char(a, nCode, nFlags) != 0 || FT_Load_Char(b, nCode, nFlags) != 0)
        return 0;
    FT_GlyphSlot sa = a->glyph, sb = b->glyph;
    if (sa->advance.x != sb->advance.x || sa->format != sb->format)
        return 0;
    /* An embedded bitmap arrives already drawn, while an outline must be rendered before its
       slot's bitmap fields can be compared. The formats are known to be equal here, so testing sa
       covers both. */
    if (sa->format != FT_GLYPH_FORMAT_BITMAP &&
        (FT_Render_Glyph(sa, FT_RENDER_MODE_MONO) != 0 || FT_Render_Glyph(sb, FT_RENDER_MODE_MONO) != 0))
        return 0;
    const FT_Bitmap* ba = &sa->bitmap;
    const FT_Bitmap* bb = &sb->bitmap;
    if (sa->bitmap_left != sb->bitmap_left || sa->bitmap_top != sb->bitmap_top || ba->width != bb->width ||
        ba->rows != bb->rows || ba->pixel_mode != bb->pixel_mode || ba->pitch != bb->pitch)
        return 0;
    /* Pitch is negative when rows are stored bottom up, so its magnitude gives the bytes per row:
       pitch -2 with 12 rows makes 24 bytes. */
    size_t nBytes = (size_t)(ba->pitch < 0 ? -ba->pitch : ba->pitch) * ba->rows;
    /* A blank glyph such as a space has no pixels and perhaps no buffer, so memcmp is skipped. */
    return nBytes == 0 || memcmp(ba->buffer, bb->buffer, nBytes) == 0;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: font-check <whole face> <subset> <characters>\n");
        return 2;
    }
    FILE* pFile = fopen(argv[3], "rb");
    if (pFile == NULL) {
        fprintf(stderr, "font-check: %s cannot be read\n", argv[3]);
        return 2;
    }
    /* Static, to keep a 1 MiB array off the stack. */
    static unsigned char text[1 << 20];
    size_t nText = fread(text, 1, sizeof text, pFile);
    fclose(pFile);

    FT_Library library;
    FT_Face whole, subset;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &whole) != 0 ||
        FT_New_Face(library, argv[2], 0, &subset) != 0) {
        fprintf(stderr, "font-check: the faces cannot be opened\n");
        return 2;
    }
    if (!SameMetrics(whole, subset)) {
        fprintf(stderr, "font-check: the subset's metrics are not the whole face's\n");
        return 1;
    }
    /* The second set ignores embedded bitmaps, so outlines are compared even at sizes where a
       bitmap would be chosen. */
    const FT_Int32 flags[] = {FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME,
                              FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | FT_LOAD_NO_BITMAP};
    unsigned nCharacters = 0;
    for (const unsigned char* p = text; p < text + nText;) {
        unsigned long nCode;
        if (!Decode(&p, text + nText, &nCode))
            break;
        /* Line breaks and other control codes are skipped, so the list may span several lines. */
        if (nCode < 0x20)
            continue;
        ++nCharacters;
        /* A character missing from both faces is no failure here; the loop below then compares
           their missing-glyph shapes. */
        if (FT_Get_Char_Index(subset, nCode) == 0 && FT_Get_Char_Index(whole, nCode) != 0) {
            fprintf(stderr, "font-check: U+%04lX is not in the subset\n", nCode);
            return 1;
        }
        for (int nSize = 6; nSize <= 48; ++nSize) {
            FT_Set_Pixel_Sizes(whole, 0, nSize);
            FT_Set_Pixel_Sizes(subset, 0, nSize);
            for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
                if (!SameGlyph(whole, subset, nCode, flags[i])) {
                    fprintf(stderr, "font-check: U+%04lX at %d px is drawn otherwise by the subset\n", nCode, nSize);
                    return 1;
                }
            }
        }
    }
    printf("font-check: %u characters drawn alike at 6 to 48 px\n", nCharacters);
    FT_Done_Face(subset);
    FT_Done_Face(whole);
    FT_Done_FreeType(library);
    return 0;
}
