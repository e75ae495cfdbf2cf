#pragma once
// What a program asks of a font: the arguments of CreateFontA that change the
// face chosen or the pixels drawn. Equal descriptions share one face.

#include "win32/WinTypes.h"

#include <string>

namespace host {

class CFontDescription {
public:
    static constexpr BYTE nAnsiCharSet = 0;
    static constexpr BYTE nDefaultCharSet = 1;
    static constexpr BYTE nShiftJisCharSet = 128;
    static constexpr int nNormalWeight = 400;
    static constexpr int nBoldWeight = 700;
    // From this weight on a face is drawn bold, emboldened when it has no bold.
    static constexpr int nFirstBoldWeight = 600;
    // The cell height of a font asked for with height 0: that of the stock
    // system font, so that such a font draws like a context with none chosen.
    static constexpr int nDefaultCellHeight = 16;

    // Positive: the character-cell height in pixels; negative: the em height;
    // 0: a cell of nDefaultCellHeight.
    int m_nHeight = 0;
    // The average character width in pixels; 0 keeps the face's proportions.
    int m_nWidth = 0;
    // 0 (FW_DONTCARE) is taken as normal.
    int m_nWeight = 0;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bStrikeOut = false;
    BYTE m_nCharSet = nDefaultCharSet;
    BYTE m_nPitchAndFamily = 0;
    // The face name in UTF-8, as the program wrote it in code page 932 or UTF-16.
    std::string m_faceName;

    bool IsBold() const { return m_nWeight >= nFirstBoldWeight; }
    // The weight GDI uses for the face, with FW_DONTCARE made normal.
    int GetEffectiveWeight() const { return m_nWeight == 0 ? nNormalWeight : m_nWeight; }
    // The language that fontconfig is asked to cover for the character set, or
    // null when the character set names none.
    const char* GetLanguage() const;

    bool operator==(const CFontDescription& other) const;
    bool operator!=(const CFontDescription& other) const { return !(*this == other); }
    bool operator<(const CFontDescription& other) const;
};

}  // namespace host
