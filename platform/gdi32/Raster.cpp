#include "Raster.h"

#include "backend_interface/PixelStretch.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

namespace {

struct SSpan {
    int64_t nStart;
    int64_t nCount;
    bool bReversed;
};

SSpan SpanOf(LONG nCorner, LONG nExtent)
{
    if (nExtent < 0)
        return SSpan{int64_t(nCorner) + nExtent, -int64_t(nExtent), true};
    return SSpan{nCorner, nExtent, false};
}

// The pairs (target, source) of one axis for every target position inside
// the target whose source position lies inside the source. Each target pixel
// takes the source pixel under its centre.
std::vector<std::pair<LONG, LONG>> PairAxis(const SSpan& target, LONG nTargetLimit, const SSpan& source,
                                            LONG nSourceLimit)
{
    std::vector<std::pair<LONG, LONG>> map;
    const int64_t nFirst = target.nStart < 0 ? -target.nStart : 0;
    const int64_t nEnd = std::min<int64_t>(target.nCount, int64_t(nTargetLimit) - target.nStart);
    if (nFirst >= nEnd)
        return map;
    map.reserve(size_t(nEnd - nFirst));
    // Mapped a piece at a time, on the stack: a blit allocates nothing for it.
    int32_t sources[256];
    for (int64_t nPiece = nFirst; nPiece < nEnd; nPiece += 256) {
        const int64_t nCount = std::min<int64_t>(256, nEnd - nPiece);
        MapAxis(source.nCount, target.nCount, ESampling::kExactCentre, target.bReversed != source.bReversed, nPiece,
                nCount, sources);
        for (int64_t i = 0; i < nCount; ++i) {
            const int64_t nSource = source.nStart + sources[i];
            if (nSource < 0 || nSource >= nSourceLimit)
                continue;
            map.emplace_back(LONG(target.nStart + nPiece + i), LONG(nSource));
        }
    }
    return map;
}

bool IsContiguous(const std::vector<std::pair<LONG, LONG>>& map)
{
    const LONG nLast = LONG(map.size()) - 1;
    return map.back().first - map.front().first == nLast && map.back().second - map.front().second == nLast;
}

// Target positions next to each other, whatever source positions they take.
bool IsTargetContiguous(const std::vector<std::pair<LONG, LONG>>& map)
{
    return map.back().first - map.front().first == LONG(map.size()) - 1;
}

// A copy between planes of the display's formats goes through the host's
// stretch, a row at a time; false where the planes are not of that kind.
bool StretchDisplayPixels(const SPixelPlane& target, const SPixelPlane& source,
                          const std::vector<std::pair<LONG, LONG>>& columns,
                          const std::vector<std::pair<LONG, LONG>>& rows)
{
    SStretch stretch;
    if (!target.GetDisplayFormat(stretch.m_targetFormat) || !source.GetDisplayFormat(stretch.m_sourceFormat) ||
        !IsTargetContiguous(columns) || !IsTargetContiguous(rows))
        return false;
    std::vector<int32_t> positions(std::max(columns.size(), rows.size()));
    CAxisMap sourceColumns;
    CAxisMap sourceRows;
    for (size_t i = 0; i < columns.size(); ++i)
        positions[i] = columns[i].second;
    sourceColumns.Assign(positions.data(), columns.size());
    for (size_t i = 0; i < rows.size(); ++i)
        positions[i] = rows[i].second;
    sourceRows.Assign(positions.data(), rows.size());
    stretch.m_pTarget = target.Row(rows.front().first) +
                        ptrdiff_t(columns.front().first) * (target.m_nBitsPerPixel / 8);
    stretch.m_nTargetPitch = target.m_nPitch;
    stretch.m_pSource = source.m_pTopRow;
    stretch.m_nSourcePitch = source.m_nPitch;
    stretch.m_pColumns = &sourceColumns;
    stretch.m_pRows = &sourceRows;
    StretchPixels(stretch);
    return true;
}

// Turns source pixel values into target pixel values.
class CConverter {
public:
    CConverter(const SPixelPlane& target, const SPixelPlane& source, const SRasterColors& colors)
        : m_target(target), m_source(source), m_colors(colors)
    {
        if (source.SharesValuesWith(target)) {
            m_kind = kSame;
        } else if (source.m_layout == EPixelLayout::kMono) {
            m_kind = kTable;
            m_table = {target.ValueOf(colors.dwTargetText), target.ValueOf(colors.dwTargetBackground)};
        } else if (target.m_layout == EPixelLayout::kMono) {
            m_kind = kToMono;
        } else if (source.m_layout == EPixelLayout::kIndexed) {
            m_kind = kTable;
            m_table.resize(size_t(1) << source.m_nBitsPerPixel);
            for (size_t i = 0; i < m_table.size(); ++i)
                m_table[i] = target.ValueOf(source.ColorOf(DWORD(i)));
        } else {
            m_kind = kColor;
        }
    }

    bool IsIdentity() const { return m_kind == kSame; }

    DWORD Convert(DWORD dwValue)
    {
        switch (m_kind) {
        case kSame:
            return dwValue;
        case kTable:
            return dwValue < m_table.size() ? m_table[dwValue] : 0;
        case kToMono:
            return (m_source.ColorOf(dwValue) & 0xFFFFFF) == (m_colors.dwSourceBackground & 0xFFFFFF) ? 1 : 0;
        default:
            break;
        }
        // Matching a palette is slow, and pictures repeat their colours.
        if (m_target.m_layout == EPixelLayout::kIndexed) {
            auto it = m_cache.find(dwValue);
            if (it != m_cache.end())
                return it->second;
            const DWORD dwResult = m_target.ValueOf(m_source.ColorOf(dwValue));
            m_cache.emplace(dwValue, dwResult);
            return dwResult;
        }
        return m_target.ValueOf(m_source.ColorOf(dwValue));
    }

private:
    enum EKind { kSame, kTable, kToMono, kColor };
    const SPixelPlane& m_target;
    const SPixelPlane& m_source;
    SRasterColors m_colors;
    EKind m_kind = kColor;
    std::vector<DWORD> m_table;
    std::unordered_map<DWORD, DWORD> m_cache;
};

// The plane's bytes from its lowest address, whichever way its rows run.
uint8_t* LowestByte(const SPixelPlane& plane)
{
    return plane.m_nPitch < 0 ? plane.Row(plane.m_nHeight - 1) : plane.m_pTopRow;
}

size_t ByteCount(const SPixelPlane& plane)
{
    return size_t(plane.m_nPitch < 0 ? -plane.m_nPitch : plane.m_nPitch) * size_t(plane.m_nHeight);
}

}  // namespace

void StretchRaster(const SPixelPlane& target, const SRasterArea& targetArea, const SPixelPlane& sourcePlane,
                   const SRasterArea& sourceArea, ERasterOp op, const SRasterColors& colors)
{
    if (target.m_pTopRow == nullptr || sourcePlane.m_pTopRow == nullptr || targetArea.cx == 0 || targetArea.cy == 0 ||
        sourceArea.cx == 0 || sourceArea.cy == 0)
        return;

    // A blit within one plane reads the picture as it was before the blit.
    std::vector<uint8_t> copy;
    SPixelPlane source = sourcePlane;
    if (LowestByte(source) == LowestByte(target)) {
        copy.assign(LowestByte(source), LowestByte(source) + ByteCount(source));
        source.m_pTopRow = copy.data() + (source.m_pTopRow - LowestByte(sourcePlane));
    }

    const auto columns = PairAxis(SpanOf(targetArea.x, targetArea.cx), target.m_nWidth,
                                  SpanOf(sourceArea.x, sourceArea.cx), source.m_nWidth);
    const auto rows = PairAxis(SpanOf(targetArea.y, targetArea.cy), target.m_nHeight,
                               SpanOf(sourceArea.y, sourceArea.cy), source.m_nHeight);
    if (columns.empty() || rows.empty())
        return;

    CConverter converter(target, source, colors);
    // A one-to-one copy of whole bytes is a copy of memory, row by row.
    if (converter.IsIdentity() && op == ERasterOp::kCopy && target.m_nBitsPerPixel >= 8 && IsContiguous(columns)) {
        const size_t nBytes = size_t(target.m_nBitsPerPixel / 8);
        const size_t nLength = columns.size() * nBytes;
        for (const auto& row : rows) {
            std::memcpy(target.Row(row.first) + size_t(columns.front().first) * nBytes,
                        source.Row(row.second) + size_t(columns.front().second) * nBytes, nLength);
        }
        return;
    }
    if (op == ERasterOp::kCopy && StretchDisplayPixels(target, source, columns, rows))
        return;

    for (const auto& row : rows) {
        for (const auto& column : columns) {
            DWORD dwValue = converter.Convert(source.Read(column.second, row.second));
            if (op == ERasterOp::kOr)
                dwValue |= target.Read(column.first, row.first);
            target.Write(column.first, row.first, dwValue);
        }
    }
}

}  // namespace host
