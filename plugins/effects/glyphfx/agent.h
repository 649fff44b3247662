// The surface a title is drawn on: the host's output frame, which keeps its alpha, or the editor's opaque
// preview, shown stretched in a window.
#pragma once

#include <windows.h>

#include "plugins/effects/glyphfx/pixmaps.h"

namespace glyphfx {

class CAlphaAgent {
public:
    enum class Mode { Output, Preview };
    explicit CAlphaAgent(Mode mode) : mode_(mode) {}
    CAlphaAgent(const CAlphaAgent&) = delete;
    ~CAlphaAgent();

    // The image at the agent's size; an external one has no pixels until AttachPixels.
    void Create(bool external, bool topDown);
    void Destroy();
    void AttachPixels(uint32_t* pixels);
    bool IsTopDown() const { return image_.IsTopDown(); }
    bool IsCreated() const { return created_; }
    void SetWindow(HWND window) { window_ = window; }
    HWND GetWindow() const { return window_; }
    void SetViewSize(int width, int height);
    // Where the view lies in its window's client area; the caret is placed from there.
    void SetViewOrigin(POINT origin) { viewOrigin_ = origin; }
    POINT ViewOrigin() const { return viewOrigin_; }
    void SetSize(int width, int height);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    CAlphaPixmap& Image() { return image_; }

    void Fill(uint32_t color) { image_.Fill(color); }
    void DrawAlphaImage(float x, float y, const CAlphaPixmap& image, Field field) {
        glyphfx::DrawAlphaImage(image_, x, y, image, field);
    }
    void DrawImage(int x, int y, const CAlphaPixmap& image) { glyphfx::DrawImage(image_, x, y, image); }
    // Stretched to the view size; into the window's own device context when `dc` is null.
    void Present(HDC dc);
    // A rectangle of the image into a buffer of its size, rows as stored in a bottom-up image.
    void CopyRectOut(POINT position, SIZE size, uint32_t* buffer) const;
    // The whole image, rows from the top when `fromTop`.
    void CopyAllOut(uint32_t* buffer, bool fromTop) const;

    RECT ViewToImageRect(const RECT& view) const;
    POINT ViewToImagePoint(POINT view) const;
    RECT ImageToViewRect(const RECT& image) const;
    POINT ImageToViewPoint(POINT image) const;

private:
    double RatioX() const { return viewWidth_ > 0 ? double(width_) / viewWidth_ : 1.0; }
    double RatioY() const { return viewHeight_ > 0 ? double(height_) / viewHeight_ : 1.0; }

    Mode mode_;
    POINT viewOrigin_{};
    CAlphaPixmap image_{mode_ == Mode::Output};
    bool created_ = false;
    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    void* drawDib_ = nullptr;
};

}  // namespace glyphfx
