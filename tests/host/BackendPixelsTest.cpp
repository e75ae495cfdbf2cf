// What the backends and the layers above them share for pixels: the
// conversion between every pair of formats, the maps and rows of the
// nearest-pixel stretch, and the rows a present finds changed.

#include "backend_interface/ChangedRows.h"
#include "backend_interface/PixelConversion.h"
#include "backend_interface/PixelStretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using host::EPixelFormat;
using host::ERowFormat;
using host::ESampling;

uint32_t Read(const uint8_t* p, int nBytes)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, p, size_t(nBytes));
    return nValue;
}

void Write(uint8_t* p, int nBytes, uint32_t nValue)
{
    std::memcpy(p, &nValue, size_t(nBytes));
}

struct SConversionCase {
    EPixelFormat source;
    uint32_t nPixel;
    ERowFormat target;
    // The target's pixel as it lies in memory: for the canvas, bytes R, G, B, A.
    uint32_t nExpected;
};

const SConversionCase kConversions[] = {
    // A pixel kept in its format keeps every bit.
    {EPixelFormat::kXrgb8888, 0xAB123456, ERowFormat::kXrgb8888, 0xAB123456},
    {EPixelFormat::kXrgb8888, 0xAB123456, ERowFormat::kRgb565, 0x11AA},
    {EPixelFormat::kXrgb8888, 0xAB123456, ERowFormat::kRgb555, 0x08CA},
    {EPixelFormat::kXrgb8888, 0xAB123456, ERowFormat::kCanvasRgba, 0xFF563412},
    {EPixelFormat::kRgb565, 0xF800, ERowFormat::kXrgb8888, 0xFF0000},
    {EPixelFormat::kRgb565, 0xF800, ERowFormat::kRgb565, 0xF800},
    {EPixelFormat::kRgb565, 0xF800, ERowFormat::kRgb555, 0x7C00},
    {EPixelFormat::kRgb565, 0xF800, ERowFormat::kCanvasRgba, 0xFF0000FF},
    // The low bits of each channel repeat its top bits when it widens.
    {EPixelFormat::kRgb565, 0x0841, ERowFormat::kXrgb8888, 0x080808},
    {EPixelFormat::kRgb565, 0x0841, ERowFormat::kRgb555, 0x0421},
    {EPixelFormat::kRgb555, 0x03E0, ERowFormat::kXrgb8888, 0x00FF00},
    {EPixelFormat::kRgb555, 0x03E0, ERowFormat::kRgb565, 0x07E0},
    {EPixelFormat::kRgb555, 0x03E0, ERowFormat::kRgb555, 0x03E0},
    {EPixelFormat::kRgb555, 0x03E0, ERowFormat::kCanvasRgba, 0xFF00FF00},
    {EPixelFormat::kRgb555, 0x7C1F, ERowFormat::kCanvasRgba, 0xFFFF00FF},
};

TEST(PixelConversion, EachPairOfFormatsGivesTheChannelsOfThePixel)
{
    for (const SConversionCase& c : kConversions) {
        const int nSourceBytes = host::BytesPerPixel(c.source);
        const int nTargetBytes = host::BytesPerPixel(c.target);
        // Three pixels, so that a row is more than its first pixel.
        uint8_t source[12] = {};
        uint8_t target[12] = {};
        for (int i = 0; i < 3; ++i)
            Write(source + i * nSourceBytes, nSourceBytes, c.nPixel);
        host::ConvertRow(c.target, target, c.source, source, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Read(target + i * nTargetBytes, nTargetBytes), c.nExpected)
                << "format " << int(c.source) << " to " << int(c.target) << ", pixel " << std::hex << c.nPixel;
        }
        if (c.target != ERowFormat::kCanvasRgba) {
            EXPECT_EQ(host::ConvertPixel(EPixelFormat(c.target), c.source, c.nPixel), c.nExpected);
        }
    }
}

// The looked-up conversion of a whole row against the channels worked out
// one pixel at a time, for every value of both 16-bit formats.
TEST(PixelConversion, SixteenBitRowsMatchThePixelRuleForEveryValue)
{
    std::vector<uint16_t> values(65536);
    for (uint32_t i = 0; i < 65536; ++i)
        values[i] = uint16_t(i);
    std::vector<uint32_t> rgb(65536);
    for (EPixelFormat format : {EPixelFormat::kRgb565, EPixelFormat::kRgb555}) {
        host::ConvertRow(ERowFormat::kXrgb8888, reinterpret_cast<uint8_t*>(rgb.data()), format,
                         reinterpret_cast<const uint8_t*>(values.data()), 65536);
        int nWrong = 0;
        for (uint32_t i = 0; i < 65536; ++i)
            nWrong += rgb[i] != host::RgbOfPixel(format, i) ? 1 : 0;
        EXPECT_EQ(nWrong, 0) << "format " << int(format);
    }
}

TEST(PixelConversion, BlackIsOpaqueOnTheCanvasAndZeroElsewhere)
{
    for (ERowFormat format : {ERowFormat::kXrgb8888, ERowFormat::kRgb565, ERowFormat::kCanvasRgba}) {
        uint8_t row[16];
        std::memset(row, 0x5A, sizeof row);
        host::FillBlack(format, row, 2);
        const int nBytes = host::BytesPerPixel(format);
        EXPECT_EQ(Read(row, nBytes), host::BlackOf(format));
        EXPECT_EQ(Read(row + nBytes, nBytes), host::BlackOf(format));
        EXPECT_EQ(row[2 * nBytes], 0x5A) << "a pixel beyond the count is left";
    }
    EXPECT_EQ(host::BlackOf(ERowFormat::kCanvasRgba), 0xFF000000u);
}

struct SMapCase {
    const char* szName;
    int64_t nSource;
    int64_t nTarget;
    ESampling sampling;
    bool bMirror;
    int64_t nFirst;
    std::vector<int32_t> expected;
};

const SMapCase kMaps[] = {
    {"Doubled", 3, 6, ESampling::kFixedPoint, false, 0, {0, 0, 1, 1, 2, 2}},
    {"DoubledExact", 3, 6, ESampling::kExactCentre, false, 0, {0, 0, 1, 1, 2, 2}},
    {"Tripled", 2, 6, ESampling::kFixedPoint, false, 0, {0, 0, 0, 1, 1, 1}},
    {"Halved", 4, 2, ESampling::kFixedPoint, false, 0, {1, 3}},
    {"HalvedExact", 4, 2, ESampling::kExactCentre, false, 0, {1, 3}},
    {"SevenThirds", 3, 7, ESampling::kFixedPoint, false, 0, {0, 0, 1, 1, 1, 2, 2}},
    {"SevenThirdsExact", 3, 7, ESampling::kExactCentre, false, 0, {0, 0, 1, 1, 1, 2, 2}},
    // The rules part where a centre falls on a pixel's edge: the fixed point
    // step, cut short, stays on the pixel before.
    {"ThreeHalves", 2, 3, ESampling::kFixedPoint, false, 0, {0, 0, 1}},
    {"ThreeHalvesExact", 2, 3, ESampling::kExactCentre, false, 0, {0, 1, 1}},
    {"Mirrored", 2, 4, ESampling::kFixedPoint, true, 0, {1, 1, 0, 0}},
    {"MirroredExact", 3, 3, ESampling::kExactCentre, true, 0, {2, 1, 0}},
    {"FromTheMiddle", 2, 3, ESampling::kExactCentre, false, 1, {1, 1}},
    {"FromTheMiddleStepped", 3, 7, ESampling::kFixedPoint, false, 4, {1, 2, 2}},
};

TEST(PixelStretchMap, EachTargetPositionTakesTheSourceUnderItsCentre)
{
    for (const SMapCase& c : kMaps) {
        std::vector<int32_t> map(c.expected.size(), -1);
        host::MapAxis(c.nSource, c.nTarget, c.sampling, c.bMirror, c.nFirst, int64_t(map.size()), map.data());
        EXPECT_EQ(map, c.expected) << c.szName;
    }
}

// What the stretch makes of a map, and a map made again with other values
// after one it kept.
TEST(PixelStretchMap, AMapSaysWhetherItIsOneToOneOrDoubled)
{
    struct SShape {
        std::vector<int32_t> positions;
        bool bOneToOne;
        bool bDoubled;
    };
    const SShape shapes[] = {
        {{3, 4, 5, 6}, true, false},        {{3, 3, 4, 4}, false, true}, {{3, 3, 4}, false, false},
        {{3, 4, 4, 5}, false, false},       {{5, 4, 3}, false, false},   {{7}, true, false},
        {{2, 2, 3, 3, 4, 5}, false, false},
    };
    for (const SShape& shape : shapes) {
        host::CAxisMap map;
        map.Assign(shape.positions.data(), shape.positions.size());
        EXPECT_EQ(map.IsOneToOne(), shape.bOneToOne) << shape.positions.size() << " from " << shape.positions[0];
        EXPECT_EQ(map.IsDoubled(), shape.bDoubled) << shape.positions.size() << " from " << shape.positions[0];
    }
    host::CAxisMap map;
    map.Map(4, 8, ESampling::kFixedPoint, false, 0, 8);
    EXPECT_TRUE(map.IsDoubled());
    EXPECT_TRUE(map.IsStepped());
    // Stepping from the start gives the positions of the map.
    for (int32_t i = 0; i < map.GetCount(); ++i)
        EXPECT_EQ(int32_t((map.GetStart() + uint64_t(i) * map.GetStep()) >> 16), map.GetPositions()[i]) << i;
    map.Map(4, 8, ESampling::kFixedPoint, true, 0, 8);
    EXPECT_FALSE(map.IsDoubled());
    EXPECT_FALSE(map.IsStepped()) << "mirrored";
    EXPECT_EQ(std::vector<int32_t>(map.GetPositions(), map.GetPositions() + map.GetCount()),
              (std::vector<int32_t>{3, 3, 2, 2, 1, 1, 0, 0}));
    map.Map(4, 4, ESampling::kFixedPoint, false, 0, 4);
    EXPECT_TRUE(map.IsOneToOne());
    EXPECT_EQ(map.GetCount(), 4);
    map.Map(3, 7, ESampling::kExactCentre, false, 0, 7);
    EXPECT_FALSE(map.IsStepped()) << "the exact rule";
}

struct SStretchCase {
    const char* szName;
    int32_t nSourceWidth, nSourceHeight;
    int32_t nTargetWidth, nTargetHeight;
    ESampling sampling;
    bool bMirror;
    bool bKeyed;
};

// Whole factors (the doubled rows' SSE2 stores and the pixels after them),
// odd ones, shrinks and one to one.
const SStretchCase kStretches[] = {
    {"OneToOne", 21, 5, 21, 5, ESampling::kFixedPoint, false, false},
    {"OneToOneKeyed", 21, 5, 21, 5, ESampling::kFixedPoint, false, true},
    {"Doubled", 21, 5, 42, 10, ESampling::kFixedPoint, false, false},
    {"DoubledKeyed", 21, 5, 42, 10, ESampling::kFixedPoint, false, true},
    {"Tripled", 7, 4, 21, 12, ESampling::kFixedPoint, false, false},
    {"ThreeHalves", 20, 6, 30, 9, ESampling::kExactCentre, false, false},
    {"SevenThirdsKeyed", 9, 3, 21, 7, ESampling::kFixedPoint, false, true},
    {"Shrunk", 33, 17, 10, 6, ESampling::kExactCentre, false, false},
    {"MirroredDoubled", 21, 5, 42, 10, ESampling::kFixedPoint, true, false},
};

// Every case between every pair of the display's formats, against the rule:
// the source pixel the maps name, left out where keyed, converted.
TEST(PixelStretch, RowsGiveThePixelsTheMapsName)
{
    const EPixelFormat formats[] = {EPixelFormat::kXrgb8888, EPixelFormat::kRgb565, EPixelFormat::kRgb555};
    std::mt19937 random(99);
    for (const SStretchCase& c : kStretches) {
        for (EPixelFormat targetFormat : formats) {
            for (EPixelFormat sourceFormat : formats) {
                const int nSourceBytes = host::BytesPerPixel(sourceFormat);
                const int nTargetBytes = host::BytesPerPixel(targetFormat);
                const uint32_t nKey = nSourceBytes == 4 ? 0x00FF00 : 0x07E0;
                const ptrdiff_t nSourcePitch = ptrdiff_t(c.nSourceWidth) * nSourceBytes + 8;
                const ptrdiff_t nTargetPitch = ptrdiff_t(c.nTargetWidth) * nTargetBytes + 4;
                std::vector<uint8_t> source(size_t(nSourcePitch) * size_t(c.nSourceHeight));
                std::vector<uint8_t> target(size_t(nTargetPitch) * size_t(c.nTargetHeight));
                for (int32_t y = 0; y < c.nSourceHeight; ++y) {
                    for (int32_t x = 0; x < c.nSourceWidth; ++x)
                        Write(source.data() + y * nSourcePitch + x * nSourceBytes, nSourceBytes,
                              random() % 4 == 0 ? nKey : random() & (nSourceBytes == 4 ? 0xFFFFFFFF : 0xFFFF));
                }
                for (uint8_t& byte : target)
                    byte = uint8_t(random());
                const std::vector<uint8_t> before = target;

                host::CAxisMap columnMap;
                host::CAxisMap rowMap;
                columnMap.Map(c.nSourceWidth, c.nTargetWidth, c.sampling, c.bMirror, 0, c.nTargetWidth);
                rowMap.Map(c.nSourceHeight, c.nTargetHeight, c.sampling, false, 0, c.nTargetHeight);
                const int32_t* columns = columnMap.GetPositions();
                const int32_t* rows = rowMap.GetPositions();
                host::SStretch stretch;
                stretch.m_pTarget = target.data();
                stretch.m_nTargetPitch = nTargetPitch;
                stretch.m_targetFormat = targetFormat;
                stretch.m_pSource = source.data();
                stretch.m_nSourcePitch = nSourcePitch;
                stretch.m_sourceFormat = sourceFormat;
                stretch.m_pColumns = &columnMap;
                stretch.m_pRows = &rowMap;
                stretch.m_bKeyed = c.bKeyed;
                stretch.m_nKey = nKey;
                host::StretchPixels(stretch);

                int nWrong = 0;
                for (int32_t y = 0; y < c.nTargetHeight; ++y) {
                    for (int32_t x = 0; x < c.nTargetWidth; ++x) {
                        const size_t nAt = size_t(y * nTargetPitch + x * nTargetBytes);
                        const uint32_t nPixel =
                            Read(source.data() + rows[size_t(y)] * nSourcePitch + columns[size_t(x)] * nSourceBytes,
                                 nSourceBytes);
                        const uint32_t nExpected = c.bKeyed && nPixel == nKey
                                                       ? Read(before.data() + nAt, nTargetBytes)
                                                       : host::ConvertPixel(targetFormat, sourceFormat, nPixel) &
                                                             (nTargetBytes == 4 ? 0xFFFFFFFF : 0xFFFF);
                        nWrong += Read(target.data() + nAt, nTargetBytes) != nExpected ? 1 : 0;
                    }
                    // The bytes past the row's end are not the row's.
                    const size_t nEnd = size_t(y * nTargetPitch + c.nTargetWidth * nTargetBytes);
                    nWrong += std::memcmp(target.data() + nEnd, before.data() + nEnd, 4) != 0 ? 1 : 0;
                }
                EXPECT_EQ(nWrong, 0) << c.szName << ", format " << int(sourceFormat) << " to " << int(targetFormat);
            }
        }
    }
}

// A screen of 8 x 6 XRGB pixels whose every pixel differs.
struct SScreen {
    std::vector<uint32_t> m_pixels;
    host::SPixelView m_view;

    explicit SScreen(EPixelFormat format = EPixelFormat::kXrgb8888) : m_pixels(48)
    {
        for (size_t i = 0; i < m_pixels.size(); ++i)
            m_pixels[i] = format == EPixelFormat::kXrgb8888 ? 0x010203u * uint32_t(i + 1) : uint32_t(i + 1) * 0x0841;
        m_view.m_pPixels = reinterpret_cast<const uint8_t*>(m_pixels.data());
        m_view.m_nWidth = 8;
        m_view.m_nHeight = 6;
        m_view.m_nPitch = 32;
        m_view.m_format = EPixelFormat::kXrgb8888;
        if (format != EPixelFormat::kXrgb8888) {
            // Two 16-bit pixels a word: the same rows, half as wide in bytes.
            std::vector<uint32_t> packed(24);
            for (size_t i = 0; i < m_pixels.size(); ++i)
                reinterpret_cast<uint16_t*>(packed.data())[i] = uint16_t(m_pixels[i]);
            m_pixels = packed;
            m_view.m_pPixels = reinterpret_cast<const uint8_t*>(m_pixels.data());
            m_view.m_nPitch = 16;
            m_view.m_format = format;
        }
    }

    void Change(int32_t x, int32_t y)
    {
        uint8_t* p = const_cast<uint8_t*>(m_view.Row(y)) + x * host::BytesPerPixel(m_view.m_format);
        p[0] ^= 0x1F;
    }
};

struct SWindow {
    std::vector<uint32_t> m_pixels;
    host::SPresentTarget m_target;

    SWindow(int32_t nWidth, int32_t nHeight, ERowFormat format) : m_pixels(size_t(nWidth) * size_t(nHeight), 0x77777777)
    {
        m_target = host::SPresentTarget{reinterpret_cast<uint8_t*>(m_pixels.data()), nWidth * 4, nWidth, nHeight,
                                        format};
    }

    uint32_t At(int32_t x, int32_t y) const { return m_pixels[size_t(y) * size_t(m_target.m_nWidth) + size_t(x)]; }
};

std::vector<std::pair<int32_t, int32_t>> BandsOf(const std::vector<host::SRowBand>& bands)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const host::SRowBand& band : bands)
        pairs.emplace_back(band.m_nTop, band.m_nBottom);
    return pairs;
}

typedef std::vector<std::pair<int32_t, int32_t>> Bands;

TEST(ChangedRows, TheFirstPresentWritesEveryRowAndAnUnchangedOneNone)
{
    SScreen screen;
    SWindow window(4, 3, ERowFormat::kXrgb8888);
    host::CChangedRows rows(4);
    EXPECT_EQ(BandsOf(rows.Present(screen.m_view, 2, 1, window.m_target)), (Bands{{0, 3}}));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(window.At(x, y), screen.m_pixels[size_t(y + 1) * 8 + size_t(x + 2)]) << x << "," << y;
    }
    EXPECT_TRUE(rows.Present(screen.m_view, 2, 1, window.m_target).empty());
    // A pixel outside the window's part of the screen changes nothing shown.
    screen.Change(0, 2);
    EXPECT_TRUE(rows.Present(screen.m_view, 2, 1, window.m_target).empty());
}

struct SChangeCase {
    const char* szName;
    int nMaxBands;
    std::vector<int32_t> changedScreenRows;
    Bands expected;
};

const SChangeCase kChanges[] = {
    {"OneRow", 4, {2}, {{1, 2}}},
    {"RowsNextToEachOther", 4, {1, 2}, {{0, 2}}},
    {"RowsApart", 4, {1, 3}, {{0, 1}, {2, 3}}},
    {"RowsApartInOneBand", 1, {1, 3}, {{0, 3}}},
    {"MoreApartThanBands", 2, {1, 3, 5}, {{0, 1}, {2, 5}}},
};

TEST(ChangedRows, ChangedRowsAreToldInBands)
{
    for (const SChangeCase& c : kChanges) {
        for (ERowFormat format : {ERowFormat::kXrgb8888, ERowFormat::kCanvasRgba}) {
            SScreen screen;
            SWindow window(4, 5, format);
            host::CChangedRows rows(c.nMaxBands);
            rows.Present(screen.m_view, 2, 1, window.m_target);
            for (int32_t y : c.changedScreenRows)
                screen.Change(3, y);
            EXPECT_EQ(BandsOf(rows.Present(screen.m_view, 2, 1, window.m_target)), c.expected)
                << c.szName << ", format " << int(format);
            for (int32_t y : c.changedScreenRows) {
                const uint32_t nScreen = screen.m_pixels[size_t(y) * 8 + 3];
                const uint32_t nExpected = format == ERowFormat::kXrgb8888
                                               ? nScreen
                                               : 0xFF000000u | (nScreen >> 16 & 0xFF) | (nScreen & 0xFF00) |
                                                     (nScreen & 0xFF) << 16;
                EXPECT_EQ(window.At(1, y - 1), nExpected) << c.szName << ", row " << y;
            }
        }
    }
}

TEST(ChangedRows, AWindowPartlyOffTheScreenShowsBlackBeyondIt)
{
    SScreen screen;
    SWindow window(4, 3, ERowFormat::kCanvasRgba);
    host::CChangedRows rows(1);
    // One row and one column above and left of the screen, two columns to its right.
    EXPECT_EQ(BandsOf(rows.Present(screen.m_view, -1, -1, window.m_target)), (Bands{{0, 3}}));
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(window.At(x, 0), 0xFF000000u);
    EXPECT_EQ(window.At(0, 1), 0xFF000000u);
    EXPECT_EQ(window.At(1, 1), 0xFF030201u) << "screen pixel (0, 0), 0x010203, as bytes R, G, B, A";
    EXPECT_EQ(window.At(2, 2), 0xFF1E140Au) << "screen pixel (1, 1), 0x0A141E";

    SWindow right(4, 2, ERowFormat::kXrgb8888);
    host::CChangedRows rightRows(4);
    rightRows.Present(screen.m_view, 6, 0, right.m_target);
    EXPECT_EQ(right.At(1, 0), screen.m_pixels[7]);
    EXPECT_EQ(right.At(2, 0), 0u);
    EXPECT_EQ(right.At(3, 1), 0u);
}

TEST(ChangedRows, AMovedOrForgottenWindowIsWrittenWhole)
{
    SScreen screen;
    SWindow window(4, 3, ERowFormat::kXrgb8888);
    host::CChangedRows rows(4);
    rows.Present(screen.m_view, 2, 1, window.m_target);
    EXPECT_EQ(BandsOf(rows.Present(screen.m_view, 3, 1, window.m_target)), (Bands{{0, 3}}));
    EXPECT_EQ(window.At(0, 0), screen.m_pixels[11]);
    rows.Forget();
    EXPECT_EQ(BandsOf(rows.Present(screen.m_view, 3, 1, window.m_target)), (Bands{{0, 3}}));
    EXPECT_TRUE(rows.Present(screen.m_view, 3, 1, window.m_target).empty());
}

// A 16-bit screen on an XRGB window cannot be compared with the window: the
// rows shown are kept, and a change of one is found among them.
TEST(ChangedRows, AScreenOfAnotherFormatIsComparedWithWhatWasShown)
{
    SScreen screen(EPixelFormat::kRgb565);
    SWindow window(4, 3, ERowFormat::kXrgb8888);
    host::CChangedRows rows(4);
    rows.Present(screen.m_view, 2, 1, window.m_target);
    EXPECT_EQ(window.At(0, 0), host::RgbOfPixel(EPixelFormat::kRgb565, screen.m_view.PixelAt(2, 1)));
    EXPECT_TRUE(rows.Present(screen.m_view, 2, 1, window.m_target).empty());
    screen.Change(4, 3);
    EXPECT_EQ(BandsOf(rows.Present(screen.m_view, 2, 1, window.m_target)), (Bands{{2, 3}}));
    EXPECT_EQ(window.At(2, 2), host::RgbOfPixel(EPixelFormat::kRgb565, screen.m_view.PixelAt(4, 3)));
}

}  // namespace
