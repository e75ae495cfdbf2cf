#pragma once
// What the GDI tests share, on the host and on the system.

#include "GraphicsTest.h"

namespace test {

const RGBQUAD kGreen = {0, 255, 0, 0};
const RGBQUAD kRed = {0, 0, 255, 0};
const RGBQUAD kDark = {0x60, 0x40, 0x20, 0};

// A memory context with a bitmap selected, given back in order at the end.
class CScopedContext {
public:
    explicit CScopedContext(HBITMAP hBitmap) : m_hdc(CreateCompatibleDC(nullptr))
    {
        m_hOld = SelectObject(m_hdc, hBitmap);
    }
    ~CScopedContext()
    {
        SelectObject(m_hdc, m_hOld);
        DeleteDC(m_hdc);
    }
    CScopedContext(const CScopedContext&) = delete;
    CScopedContext& operator=(const CScopedContext&) = delete;
    HDC Get() const { return m_hdc; }

private:
    HDC m_hdc;
    HGDIOBJ m_hOld;
};

}  // namespace test
