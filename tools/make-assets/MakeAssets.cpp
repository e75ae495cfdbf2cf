// Draws the game's pictures and writes them as the files the build embeds:
// the hand sheet JANKEN.bmp and the window icon MAIN.ico.
//   make-assets <folder>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int g_nHandSize = 24;

// One hand in a 24 x 24 frame: '.' background, '#' outline, 'o' the hand.
typedef const char* const HandGrid[g_nHandSize];

// The grids keep their rows one to a line, as the pictures they are.
// clang-format off
constexpr HandGrid g_rock = {
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".....###.###.###.###....",
    "....#ooo#ooo#ooo#ooo#...",
    "....#ooo#ooo#ooo#ooo#...",
    "....#ooo#ooo#ooo#ooo#...",
    "....#ooo#ooo#ooo#ooo#...",
    "....#ooo#ooo#ooo#ooo#...",
    "....#ooo#ooo#ooo#ooo#...",
    "....#############ooo#...",
    "...#oooooooooooo#ooo#...",
    "...#oooooooooooo#ooo#...",
    "...#o###########oooo#...",
    "...#oooooooooooooooo#...",
    "....#oooooooooooooo#....",
    ".....#oooooooooooo#.....",
    "......#oooooooooo#......",
    "......#oooooooooo#......",
    "......#oooooooooo#......",
    "......############......",
    "........................",
};

constexpr HandGrid g_scissors = {
    "........................",
    "....###..........###....",
    "...#ooo#........#ooo#...",
    "...#ooo#........#ooo#...",
    "....#ooo#......#ooo#....",
    "....#ooo#......#ooo#....",
    ".....#ooo#....#ooo#.....",
    ".....#ooo#....#ooo#.....",
    "......#ooo#..#ooo#......",
    "......#ooo#..#ooo#......",
    ".......#ooo##ooo####....",
    ".......#ooo##ooo#ooo#...",
    "......#oooo#oooo#ooo#...",
    ".....#ooooo#oooo#ooo#...",
    ".....#o##########ooo#...",
    ".....#oooooooooo#ooo#...",
    ".....#oooooooooo#ooo#...",
    ".....#o##########ooo#...",
    ".....#oooooooooooooo#...",
    "......#oooooooooooo#....",
    ".......#oooooooooo#.....",
    ".......#oooooooooo#.....",
    ".......############.....",
    "........................",
};

constexpr HandGrid g_paper = {
    "........................",
    "...........##...........",
    "..........#oo#..##......",
    "......##..#oo#.#oo#.....",
    ".....#oo#.#oo#.#oo#.....",
    ".....#oo#.#oo#.#oo#.....",
    ".###..#oo##oo##oo#.##...",
    "#ooo#.#oo##oo##oo##oo#..",
    "#ooo#.#oo##oo##oo##oo#..",
    ".#ooo#.#oo#oo#oo##oo#...",
    "..#ooo##oo#oo#oo##oo#...",
    "...#ooo#oo#oo#oo#oo#....",
    "....#ooooooooooooooo#...",
    ".....#oooooooooooooo#...",
    ".....#oooooooooooooo#...",
    "......#ooooooooooooo#...",
    "......#oooooooooooo#....",
    ".......#oooooooooo#.....",
    ".......#oooooooooo#.....",
    ".......#oooooooooo#.....",
    ".......#oooooooooo#.....",
    ".......#oooooooooo#.....",
    ".......############.....",
    "........................",
};
// clang-format on

constexpr bool IsHandGrid(const HandGrid& grid)
{
    for (int y = 0; y < g_nHandSize; ++y) {
        int x = 0;
        for (; grid[y][x] != '\0'; ++x) {
            char c = grid[y][x];
            if (c != '.' && c != '#' && c != 'o')
                return false;
        }
        if (x != g_nHandSize)
            return false;
    }
    return true;
}

static_assert(IsHandGrid(g_rock), "the rock is not a 24 x 24 grid of '.', '#' and 'o'");
static_assert(IsHandGrid(g_scissors), "the scissors are not a 24 x 24 grid of '.', '#' and 'o'");
static_assert(IsHandGrid(g_paper), "the paper is not a 24 x 24 grid of '.', '#' and 'o'");

// The frames of the sheet, left to right.
const HandGrid* const g_sheet[] = {&g_rock, &g_scissors, &g_paper};
const int g_nFrames = sizeof g_sheet / sizeof g_sheet[0];

struct Colour {
    uint8_t nRed;
    uint8_t nGreen;
    uint8_t nBlue;
};

// Little-endian fields one after the other, as the Windows file formats lay
// them out.
class CByteWriter {
public:
    void Byte(uint8_t n) { m_bytes.push_back(n); }
    void Word(uint16_t n)
    {
        Byte(uint8_t(n));
        Byte(uint8_t(n >> 8));
    }
    void Dword(uint32_t n)
    {
        Word(uint16_t(n));
        Word(uint16_t(n >> 16));
    }
    void Long(int32_t n) { Dword(uint32_t(n)); }
    void Quad(const Colour& colour)
    {
        Byte(colour.nBlue);
        Byte(colour.nGreen);
        Byte(colour.nRed);
        Byte(0);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

void WriteInfoHeader(CByteWriter& out, int32_t nWidth, int32_t nHeight, uint16_t nBits, uint32_t nImageBytes,
                     uint32_t nColours)
{
    out.Dword(40);
    out.Long(nWidth);
    out.Long(nHeight);
    out.Word(1);
    out.Word(nBits);
    out.Dword(0);  // BI_RGB
    out.Dword(nImageBytes);
    out.Long(2835);  // 72 dots per inch
    out.Long(2835);
    out.Dword(nColours);
    out.Dword(0);
}

uint32_t RowBytes(int nWidth, int nBits)
{
    return uint32_t((nWidth * nBits + 31) / 32 * 4);
}

std::vector<uint8_t> MakeHandSheet()
{
    const Colour palette[] = {
        {0, 255, 0},      // the background, which becomes the colour key
        {0, 0, 0},        // outlines
        {144, 144, 144},  // hands
    };
    const int nWidth = g_nHandSize * g_nFrames;
    const int nHeight = g_nHandSize;
    const uint32_t nRowBytes = RowBytes(nWidth, 8);
    const uint32_t nImageBytes = nRowBytes * nHeight;
    const uint32_t nPixelOffset = 14 + 40 + 256 * 4;

    CByteWriter out;
    out.Byte('B');
    out.Byte('M');
    out.Dword(nPixelOffset + nImageBytes);
    out.Word(0);
    out.Word(0);
    out.Dword(nPixelOffset);
    WriteInfoHeader(out, nWidth, nHeight, 8, nImageBytes, 256);
    for (int i = 0; i < 256; ++i)
        out.Quad(i < int(sizeof palette / sizeof palette[0]) ? palette[i] : Colour{0, 0, 0});

    for (int y = nHeight - 1; y >= 0; --y) {
        for (int x = 0; x < nWidth; ++x) {
            char c = (*g_sheet[x / g_nHandSize])[y][x % g_nHandSize];
            out.Byte(c == '#' ? 1 : c == 'o' ? 2 : 0);
        }
        for (uint32_t nPad = uint32_t(nWidth); nPad < nRowBytes; ++nPad)
            out.Byte(0);
    }
    return out.Bytes();
}

std::vector<uint8_t> MakeIcon()
{
    // The sixteen colours of the Windows standard palette.
    const Colour palette[16] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    const uint8_t nBlack = 0, nMaroon = 1, nRed = 9, nWhite = 15;
    const int nSize = 32;
    const int nInset = (nSize - g_nHandSize) / 2;

    // The scissors on a red disc; outside the disc the icon is transparent.
    uint8_t colours[nSize][nSize] = {};
    bool bOpaque[nSize][nSize] = {};
    for (int y = 0; y < nSize; ++y) {
        for (int x = 0; x < nSize; ++x) {
            double dx = x + 0.5 - nSize / 2.0, dy = y + 0.5 - nSize / 2.0;
            double dRadius2 = dx * dx + dy * dy;
            if (dRadius2 <= 16.0 * 16.0) {
                bOpaque[y][x] = true;
                colours[y][x] = dRadius2 >= 14.5 * 14.5 ? nMaroon : nRed;
            }
            int hx = x - nInset, hy = y - nInset;
            if (hx < 0 || hy < 0 || hx >= g_nHandSize || hy >= g_nHandSize)
                continue;
            char c = g_scissors[hy][hx];
            if (c == '.')
                continue;
            bOpaque[y][x] = true;
            colours[y][x] = c == '#' ? nBlack : nWhite;
        }
    }

    const uint32_t nColourRowBytes = RowBytes(nSize, 4);
    const uint32_t nMaskRowBytes = RowBytes(nSize, 1);
    const uint32_t nImageBytes = (nColourRowBytes + nMaskRowBytes) * nSize;
    const uint32_t nResourceBytes = 40 + 16 * 4 + nImageBytes;

    CByteWriter out;
    out.Word(0);
    out.Word(1);  // an icon, not a cursor
    out.Word(1);
    out.Byte(nSize);
    out.Byte(nSize);
    out.Byte(16);
    out.Byte(0);
    out.Word(1);
    out.Word(4);
    out.Dword(nResourceBytes);
    out.Dword(6 + 16);
    // An icon's bitmap is as high as its colour image and its mask together.
    WriteInfoHeader(out, nSize, 2 * nSize, 4, nImageBytes, 0);
    for (const Colour& colour : palette)
        out.Quad(colour);
    for (int y = nSize - 1; y >= 0; --y) {
        for (int x = 0; x < nSize; x += 2)
            out.Byte(uint8_t(colours[y][x] << 4 | colours[y][x + 1]));
    }
    for (int y = nSize - 1; y >= 0; --y) {
        for (uint32_t nByte = 0; nByte < nMaskRowBytes; ++nByte) {
            uint8_t nBits = 0;
            for (int nBit = 0; nBit < 8; ++nBit) {
                int x = int(nByte) * 8 + nBit;
                if (x >= nSize || !bOpaque[y][x])
                    nBits |= uint8_t(0x80 >> nBit);
            }
            out.Byte(nBits);
        }
    }
    return out.Bytes();
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make-assets: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-assets <folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make-assets: cannot make the folder %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (!WriteFile(folder / "JANKEN.bmp", MakeHandSheet()) || !WriteFile(folder / "MAIN.ico", MakeIcon()))
        return 1;
    return 0;
}
