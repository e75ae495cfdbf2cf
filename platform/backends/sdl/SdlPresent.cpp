// The SDL backend's present: the window's part of the screen into its
// window surface, only the rows that changed where it can, or the whole
// screen stretched over a full-screen mode; or, where SDL_RENDER_DRIVER asks
// for one, into a texture that SDL's renderer scales.

#include "SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

Uint32 SdlFormatOf(EPixelFormat format)
{
    switch (format) {
    case EPixelFormat::kRgb565:
        return SDL_PIXELFORMAT_RGB565;
    case EPixelFormat::kRgb555:
        return SDL_PIXELFORMAT_RGB555;
    default:
        return SDL_PIXELFORMAT_RGB888;
    }
}

}  // namespace

void CSdlBackend::SetScreen(const SPixelView& screen)
{
    SDL_FreeSurface(m_pScreen);
    m_pScreen = nullptr;
    m_screen = screen;
    m_pShownSurface = nullptr;
    if (screen.m_pPixels == nullptr)
        return;
    // SDL only reads from it, through blits.
    m_pScreen = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(screen.m_pPixels), screen.m_nWidth,
                                                   screen.m_nHeight, BytesPerPixel(screen.m_format) * 8,
                                                   int(screen.m_nPitch), SdlFormatOf(screen.m_format));
    if (m_pScreen != nullptr)
        SDL_SetSurfaceBlendMode(m_pScreen, SDL_BLENDMODE_NONE);
}

bool CSdlBackend::PresentChangedRows(SDL_Window* pWindow, SDL_Surface* pTarget, const SNativeWindow& window)
{
    // The common case: an XRGB window over an XRGB screen.
    const SRect& rc = window.m_rcClient;
    if (m_screen.m_format != EPixelFormat::kXrgb8888 || pTarget->format->format != SDL_PIXELFORMAT_RGB888 ||
        rc.GetWidth() != pTarget->w || rc.GetHeight() != pTarget->h)
        return false;
    // The window surface holds the last frame shown, unless SDL made it anew.
    if (pTarget != m_pShownSurface)
        m_changedRows.Forget();
    m_pShownSurface = pTarget;
    const SPresentTarget target{static_cast<uint8_t*>(pTarget->pixels), pTarget->pitch, pTarget->w, pTarget->h,
                                ERowFormat::kXrgb8888};
    const std::vector<SRowBand>& bands = m_changedRows.Present(m_screen, rc.m_nLeft, rc.m_nTop, target);
    SDL_Rect rects[kDamageBands];
    for (size_t i = 0; i < bands.size(); ++i)
        rects[i] = SDL_Rect{0, bands[i].m_nTop, pTarget->w, bands[i].m_nBottom - bands[i].m_nTop};
    if (!bands.empty())
        SDL_UpdateWindowSurfaceRects(pWindow, rects, int(bands.size()));
    return true;
}

void CSdlBackend::StretchScreen(SDL_Surface* pTarget)
{
    // Each pixel takes the one under its centre, as SDL's own stretch does.
    m_columns.Map(m_screen.m_nWidth, pTarget->w, ESampling::kFixedPoint, false, 0, pTarget->w);
    m_rows.Map(m_screen.m_nHeight, pTarget->h, ESampling::kFixedPoint, false, 0, pTarget->h);
    SStretch stretch;
    stretch.m_pTarget = static_cast<uint8_t*>(pTarget->pixels);
    stretch.m_nTargetPitch = pTarget->pitch;
    stretch.m_targetFormat = EPixelFormat::kXrgb8888;
    stretch.m_pSource = m_screen.m_pPixels;
    stretch.m_nSourcePitch = m_screen.m_nPitch;
    stretch.m_sourceFormat = m_screen.m_format;
    stretch.m_pColumns = &m_columns;
    stretch.m_pRows = &m_rows;
    StretchPixels(stretch);
}

void CSdlBackend::PresentScaled(SDL_Window* pWindow, SDL_Surface* pTarget, const SNativeWindow& window)
{
    const SRect& rc = window.m_rcClient;
    const SRect place = FitPicture(rc.GetWidth(), rc.GetHeight(), pTarget->w, pTarget->h, m_scaling);
    // The borders stay black from the first frame on this surface in this place.
    bool bAnew = pTarget != m_pBorderedSurface || pTarget->w != m_nBorderedWidth || pTarget->h != m_nBorderedHeight ||
                 place.m_nLeft != m_rcBordered.m_nLeft || place.m_nTop != m_rcBordered.m_nTop ||
                 place.m_nRight != m_rcBordered.m_nRight || place.m_nBottom != m_rcBordered.m_nBottom;
    if (bAnew) {
        SDL_FillRect(pTarget, nullptr, 0);
        m_pBorderedSurface = pTarget;
        m_rcBordered = place;
        m_nBorderedWidth = pTarget->w;
        m_nBorderedHeight = pTarget->h;
        m_scaledRows.Forget();
    }
    // The window's part of the screen as it was shown last, at its own size:
    // only the rows of it that changed are scaled anew.
    m_scaledPicture.resize(size_t(rc.GetWidth()) * size_t(rc.GetHeight()) * 4);
    const SPresentTarget picture{m_scaledPicture.data(), ptrdiff_t(rc.GetWidth()) * 4, rc.GetWidth(), rc.GetHeight(),
                                 ERowFormat::kXrgb8888};
    const std::vector<SRowBand>& bands = m_scaledRows.Present(m_screen, rc.m_nLeft, rc.m_nTop, picture);
    if (bands.empty())
        return;
    // A picture larger than the window is cut at the window's edges.
    const int32_t nColumns = std::min(place.GetWidth(), pTarget->w - place.m_nLeft);
    const int32_t nRows = std::min(place.GetHeight(), pTarget->h - place.m_nTop);
    m_columns.Map(rc.GetWidth(), place.GetWidth(), ESampling::kFixedPoint, false, 0, nColumns);
    m_rows.Map(rc.GetHeight(), place.GetHeight(), ESampling::kFixedPoint, false, 0, nRows);
    SDL_Surface* pPicture = nullptr;
    if (pTarget->format->format != SDL_PIXELFORMAT_RGB888)
        pPicture = SDL_CreateRGBSurfaceWithFormatFrom(m_scaledPicture.data(), rc.GetWidth(), rc.GetHeight(), 32,
                                                      rc.GetWidth() * 4, SDL_PIXELFORMAT_RGB888);
    std::vector<SDL_Rect> rects;
    const int32_t* pSourceRows = m_rows.GetPositions();
    int32_t nFirst = 0;
    for (const SRowBand& band : bands) {
        // The target rows whose source rows are in the band, which follow
        // each other since the map only goes down.
        while (nFirst < nRows && pSourceRows[nFirst] < band.m_nTop)
            ++nFirst;
        int32_t nEnd = nFirst;
        while (nEnd < nRows && pSourceRows[nEnd] < band.m_nBottom)
            ++nEnd;
        if (nEnd == nFirst)
            continue;
        const SDL_Rect to = {place.m_nLeft, place.m_nTop + nFirst, nColumns, nEnd - nFirst};
        rects.push_back(to);
        if (pPicture == nullptr) {
            m_bandRows.Map(rc.GetHeight(), place.GetHeight(), ESampling::kFixedPoint, false, nFirst, nEnd - nFirst);
            SStretch stretch;
            stretch.m_pTarget = static_cast<uint8_t*>(pTarget->pixels) + ptrdiff_t(to.y) * pTarget->pitch + to.x * 4;
            stretch.m_nTargetPitch = pTarget->pitch;
            stretch.m_targetFormat = EPixelFormat::kXrgb8888;
            stretch.m_pSource = m_scaledPicture.data();
            stretch.m_nSourcePitch = picture.m_nPitch;
            stretch.m_sourceFormat = EPixelFormat::kXrgb8888;
            stretch.m_pColumns = &m_columns;
            stretch.m_pRows = &m_bandRows;
            StretchPixels(stretch);
        }
        nFirst = nEnd;
    }
    if (pPicture != nullptr) {
        SDL_Rect to = {place.m_nLeft, place.m_nTop, place.GetWidth(), place.GetHeight()};
        SDL_SetSurfaceBlendMode(pPicture, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(pPicture, nullptr, pTarget, &to);
        SDL_FreeSurface(pPicture);
        bAnew = true;
    }
    if (bAnew)
        SDL_UpdateWindowSurface(pWindow);
    else if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(pWindow, rects.data(), int(rects.size()));
}

void CSdlBackend::MakeRenderer(WindowId id, SDL_Window* pWindow)
{
    // Only where asked for: SDL's software renderer redraws the whole
    // window each frame, dearer than the window surface's changed rows, and
    // its OpenGL one runs on the processor where there is no graphics card.
    const char* szDriver = std::getenv("SDL_RENDER_DRIVER");
    if (szDriver == nullptr || *szDriver == '\0')
        return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Renderer* pRenderer = SDL_CreateRenderer(pWindow, -1, 0);
    if (pRenderer == nullptr) {
        std::fprintf(stderr,
                     "quorvel host: SDL could not make the renderer SDL_RENDER_DRIVER=%s names (%s); "
                     "the window is shown without it\n",
                     szDriver, SDL_GetError());
        return;
    }
    m_rendered[id].m_pRenderer = pRenderer;
}

void CSdlBackend::DestroyRenderer(WindowId id)
{
    auto it = m_rendered.find(id);
    if (it == m_rendered.end())
        return;
    if (it->second.m_pTexture != nullptr)
        SDL_DestroyTexture(it->second.m_pTexture);
    SDL_DestroyRenderer(it->second.m_pRenderer);
    m_rendered.erase(it);
}

bool CSdlBackend::PresentRendered(const SNativeWindow& window)
{
    auto it = m_rendered.find(window.m_id);
    if (it == m_rendered.end())
        return false;
    SRendered& rendered = it->second;
    // A full-screen mode shows the whole screen over the whole display.
    const SRect& rc = window.m_rcClient;
    const SRect area = window.m_bFullScreen ? SRect{0, 0, m_screen.m_nWidth, m_screen.m_nHeight} : rc;
    if (area.GetWidth() <= 0 || area.GetHeight() <= 0)
        return true;
    if (rendered.m_pTexture == nullptr || rendered.m_nTextureWidth != area.GetWidth() ||
        rendered.m_nTextureHeight != area.GetHeight()) {
        if (rendered.m_pTexture != nullptr)
            SDL_DestroyTexture(rendered.m_pTexture);
        rendered.m_pTexture = SDL_CreateTexture(rendered.m_pRenderer, SDL_PIXELFORMAT_RGB888,
                                                SDL_TEXTUREACCESS_STREAMING, area.GetWidth(), area.GetHeight());
        rendered.m_nTextureWidth = area.GetWidth();
        rendered.m_nTextureHeight = area.GetHeight();
        rendered.m_rows.Forget();
        if (rendered.m_pTexture == nullptr)
            return true;
        SDL_SetTextureBlendMode(rendered.m_pTexture, SDL_BLENDMODE_NONE);
    }
    // SDL keeps a streaming texture's pixels from one lock to the next, so
    // only the rows that changed are written.
    void* pPixels = nullptr;
    int nPitch = 0;
    if (SDL_LockTexture(rendered.m_pTexture, nullptr, &pPixels, &nPitch) != 0)
        return true;
    const SPresentTarget target{static_cast<uint8_t*>(pPixels), nPitch, area.GetWidth(), area.GetHeight(),
                                ERowFormat::kXrgb8888};
    rendered.m_rows.Present(m_screen, area.m_nLeft, area.m_nTop, target);
    SDL_UnlockTexture(rendered.m_pTexture);
    int nWidth = 0;
    int nHeight = 0;
    if (SDL_GetRendererOutputSize(rendered.m_pRenderer, &nWidth, &nHeight) != 0 || nWidth <= 0 || nHeight <= 0)
        return true;
    // Every present is drawn whole: a frame drawn before the window manager
    // has made the window full screen can be lost, and nothing tells of it.
    if (nWidth != rendered.m_nOutputWidth || nHeight != rendered.m_nOutputHeight)
        SDL_RenderSetViewport(rendered.m_pRenderer, nullptr);
    rendered.m_bRedraw = false;
    rendered.m_nOutputWidth = nWidth;
    rendered.m_nOutputHeight = nHeight;
    rendered.m_place = window.m_bFullScreen ? SRect{0, 0, nWidth, nHeight}
                                            : FitPicture(area.GetWidth(), area.GetHeight(), nWidth, nHeight, m_scaling);
    Redraw(rendered);
    return true;
}

void CSdlBackend::Redraw(SRendered& rendered)
{
    const SRect& place = rendered.m_place;
    const SDL_Rect to = {place.m_nLeft, place.m_nTop, place.GetWidth(), place.GetHeight()};
    SDL_SetRenderDrawColor(rendered.m_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(rendered.m_pRenderer);
    SDL_RenderCopy(rendered.m_pRenderer, rendered.m_pTexture, nullptr, &to);
    SDL_RenderPresent(rendered.m_pRenderer);
}

void CSdlBackend::PresentNativeWindow(const SNativeWindow& window)
{
    if (PresentRendered(window))
        return;
    SDL_Window* pWindow = Find(window.m_id);
    SDL_Surface* pScreen = m_pScreen;
    if (pWindow == nullptr || pScreen == nullptr)
        return;
    SDL_Surface* pTarget = SDL_GetWindowSurface(pWindow);
    if (pTarget == nullptr || SDL_MUSTLOCK(pTarget))
        return;
    if (!window.m_bFullScreen && PresentChangedRows(pWindow, pTarget, window))
        return;
    m_pShownSurface = nullptr;
    const SRect& rcClient = window.m_rcClient;
    if (!window.m_bFullScreen && (pTarget->w != rcClient.GetWidth() || pTarget->h != rcClient.GetHeight())) {
        PresentScaled(pWindow, pTarget, window);
        return;
    }
    m_pBorderedSurface = nullptr;
    if (window.m_bFullScreen && pTarget->format->format == SDL_PIXELFORMAT_RGB888) {
        StretchScreen(pTarget);
    } else if (window.m_bFullScreen) {
        SDL_BlitScaled(pScreen, nullptr, pTarget, nullptr);
    } else {
        // The window shows its client area's part of the screen; where it
        // reaches beyond the screen there is nothing to show.
        const SRect& rc = window.m_rcClient;
        SDL_Rect from = {rc.m_nLeft, rc.m_nTop, rc.GetWidth(), rc.GetHeight()};
        SDL_Rect to = {0, 0, from.w, from.h};
        if (from.x < 0 || from.y < 0 || from.x + from.w > pScreen->w || from.y + from.h > pScreen->h)
            SDL_FillRect(pTarget, nullptr, 0);
        SDL_BlitSurface(pScreen, &from, pTarget, &to);
    }
    SDL_UpdateWindowSurface(pWindow);
}

}  // namespace host
