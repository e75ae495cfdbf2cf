#pragma once
// The one nearest-pixel stretch of the host: each target pixel takes one
// source pixel, which maps of both axes name, converted between the
// display's formats and, where asked, left out where it has the key's value.
// DirectDraw's blits, GDI's StretchBlt and the backends' full-screen present
// all stretch with it; they differ only in the rule that makes the maps.

#include "PixelConversion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Where along one axis a target pixel's source pixel lies.
enum class ESampling : uint8_t {
    // Under its centre in 16.16 fixed point: the first sample half a step in,
    // each next one a step of source size over target size further, as
    // DirectDraw's and SDL's stretches step.
    kFixedPoint,
    // Under its exact centre, as GDI's StretchBlt takes it.
    kExactCentre,
};

// The source positions (0 to nSource - 1) of the target positions nFirst to
// nFirst + nCount - 1 of an axis nTarget long, counted from the source's far
// end where bMirror is set. nSource and nTarget are above 0.
void MapAxis(int64_t nSource, int64_t nTarget, ESampling sampling, bool bMirror, int64_t nFirst, int64_t nCount,
             int32_t* pMap);

// The source position of each target position along one axis, and what
// the stretch can make of it: a copy one to one, each pixel twice, or one
// pixel at a time. A map made with the same values as the last time is
// kept as it is, so that a stretch made every frame costs nothing to map.
class CAxisMap {
public:
    void Map(int64_t nSource, int64_t nTarget, ESampling sampling, bool bMirror, int64_t nFirst, int64_t nCount);
    // A map made elsewhere: nCount source positions.
    void Assign(const int32_t* pPositions, size_t nCount);

    const int32_t* GetPositions() const { return m_positions.data(); }
    int32_t GetCount() const { return int32_t(m_positions.size()); }
    // Source positions that follow each other from the first.
    bool IsOneToOne() const { return m_bOneToOne; }
    // Each source position twice over, from the first, an even count of them.
    bool IsDoubled() const { return m_bDoubled; }
    // Made by the fixed-point rule from the near end, so that a row can step
    // through the source itself: position i is (GetStart() + i * GetStep()) >> 16.
    bool IsStepped() const { return m_bMapped && m_sampling == ESampling::kFixedPoint && !m_bMirror; }
    uint64_t GetStart() const { return m_nStart; }
    uint64_t GetStep() const { return m_nStep; }

private:
    void Classify();

    std::vector<int32_t> m_positions;
    bool m_bMapped = false;
    int64_t m_nSource = 0;
    int64_t m_nTarget = 0;
    ESampling m_sampling = ESampling::kFixedPoint;
    bool m_bMirror = false;
    int64_t m_nFirst = 0;
    uint64_t m_nStart = 0;
    uint64_t m_nStep = 0;
    bool m_bOneToOne = false;
    bool m_bDoubled = false;
};

struct SStretch {
    // The target's top-left pixel; as many columns and rows are written as
    // the maps have positions.
    uint8_t* m_pTarget = nullptr;
    ptrdiff_t m_nTargetPitch = 0;
    EPixelFormat m_targetFormat = EPixelFormat::kXrgb8888;
    // The source pixel that the maps' position 0 names on both axes.
    const uint8_t* m_pSource = nullptr;
    ptrdiff_t m_nSourcePitch = 0;
    EPixelFormat m_sourceFormat = EPixelFormat::kXrgb8888;
    // The source column of each target column, and the source row of each
    // target row.
    const CAxisMap* m_pColumns = nullptr;
    const CAxisMap* m_pRows = nullptr;
    // A source pixel of this value is left out; the key is the source's value.
    bool m_bKeyed = false;
    uint32_t m_nKey = 0;
};

// The source and the target do not overlap.
void StretchPixels(const SStretch& stretch);

}  // namespace host
