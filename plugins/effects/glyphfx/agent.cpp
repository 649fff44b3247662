#include "plugins/effects/glyphfx/agent.h"

#include <vfw.h>

#include <algorithm>
#include <cmath>

#include "libs/win/gdi.h"

namespace glyphfx {

namespace {

// Half away from zero: a coordinate below 1 loses the half instead of gaining it.
int RoundAway(double value) {
    return static_cast<int>(value < 1 ? value - 0.5 : value + 0.5);
}

}  // namespace

CAlphaAgent::~CAlphaAgent() {
    Destroy();
}

void CAlphaAgent::Create(bool external, bool topDown) {
    image_ = CAlphaPixmap(mode_ == Mode::Output, topDown);
    if (!external) image_.SetSize(width_, height_);
    created_ = true;
}

void CAlphaAgent::Destroy() {
    image_ = CAlphaPixmap(mode_ == Mode::Output, image_.IsTopDown());
    if (drawDib_) DrawDibClose(static_cast<HDRAWDIB>(std::exchange(drawDib_, nullptr)));
    created_ = false;
    width_ = height_ = 0;
}

void CAlphaAgent::AttachPixels(uint32_t* pixels) {
    image_.Attach(pixels, width_, height_, image_.IsTopDown());
}

void CAlphaAgent::SetViewSize(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
}

void CAlphaAgent::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void CAlphaAgent::Present(HDC dc) {
    if (!image_.Pixels() || width_ <= 0 || height_ <= 0) return;
    if (!drawDib_) drawDib_ = DrawDibOpen();
    BITMAPINFOHEADER header{.biSize = sizeof(BITMAPINFOHEADER),
                            .biWidth = width_,
                            .biHeight = height_,
                            .biPlanes = 1,
                            .biBitCount = 32,
                            .biCompression = BI_RGB};
    const auto draw = [&](HDC target) {
        DrawDibDraw(static_cast<HDRAWDIB>(drawDib_), target, 0, 0, viewWidth_, viewHeight_, &header,
                    image_.Pixels(), 0, 0, width_, height_, 0);
    };
    if (dc) return draw(dc);
    const win::ClientDc client(window_);
    draw(client);
}

void CAlphaAgent::CopyRectOut(POINT position, SIZE size, uint32_t* buffer) const {
    for (int y = 0; y < size.cy; ++y) {
        const int row = position.y + y;
        for (int x = 0; x < size.cx; ++x) {
            const int column = position.x + x;
            const bool inside =
                row >= 0 && row < height_ && column >= 0 && column < width_ && image_.Pixels();
            *buffer++ = inside ? image_.Row(row, !kFromTop)[column] : 0;
        }
    }
}

void CAlphaAgent::CopyAllOut(uint32_t* buffer, bool fromTop) const {
    if (!image_.Pixels()) return;
    for (int y = 0; y < height_; ++y) buffer = std::copy_n(image_.Row(y, fromTop), width_, buffer);
}

RECT CAlphaAgent::ViewToImageRect(const RECT& view) const {
    return {static_cast<LONG>(view.left * RatioX() + 0.5), static_cast<LONG>(view.top * RatioY() + 0.5),
            static_cast<LONG>(view.right * RatioX() + 0.5), static_cast<LONG>(view.bottom * RatioY() + 0.5)};
}

POINT CAlphaAgent::ViewToImagePoint(POINT view) const {
    return {RoundAway(view.x * RatioX()), RoundAway(view.y * RatioY())};
}

RECT CAlphaAgent::ImageToViewRect(const RECT& image) const {
    return {static_cast<LONG>(image.left / RatioX() + 0.5), static_cast<LONG>(image.top / RatioY() + 0.5),
            static_cast<LONG>(image.right / RatioX() + 0.5),
            static_cast<LONG>(image.bottom / RatioY() + 0.5)};
}

POINT CAlphaAgent::ImageToViewPoint(POINT image) const {
    return {RoundAway(image.x / RatioX()), RoundAway(image.y / RatioY())};
}

}  // namespace glyphfx
