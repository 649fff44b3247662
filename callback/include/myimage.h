// Frames as effects see them: rows of 32-bit pixels, numbered from the bottom of the picture whichever way
// the format stores them. All inline, so that inner loops make no calls.
#pragma once

#include <cmath>
#include <vector>

#include "callback/include/ccir.h"
#include "libs/media/layers.h"
#include "pluginhost/include/formats.h"

// To the nearest whole number, halves away from zero.
inline int dwRound(double value) {
    return static_cast<int>(std::lround(value));
}

// Red, green, blue or Y, U, V, and straight alpha; each from 0 to colorspace::kMaxValue.
struct PixelColor {
    std::array<int, 3> components = {};
    int alpha = 0;

    bool operator==(const PixelColor&) const = default;
};

// Where a format keeps its components in a pixel. Alpha is always the top byte.
class colorspace {
public:
    static constexpr int kMaxValue = 255;
    static constexpr int kValueBits = 8;

    // The default is RGBA.
    constexpr colorspace() = default;

    // Null unless the format is 32-bit RGBA or 4:4:4 Y'CbCr with alpha.
    static const colorspace* Of(std::string_view guid);

    constexpr bool IsYuv() const { return yuv_; }

    constexpr PixelColor Unpack(uint32_t pixel) const {
        const auto component = [&](int at) { return static_cast<int>(pixel >> shifts_[at] & 0xFF); };
        return {{component(0), component(1), component(2)}, media::AlphaOf(pixel)};
    }

    // Values out of range are cut to their low byte, not limited.
    constexpr uint32_t Pack(const PixelColor& color) const {
        const auto component = [&](int at) {
            return static_cast<uint32_t>(color.components[at] & 0xFF) << shifts_[at];
        };
        return media::WithAlpha(component(0) | component(1) | component(2), color.alpha);
    }

    constexpr PixelColor FromRgb(int red, int green, int blue, int alpha = kMaxValue) const {
        if (!yuv_) return {{red, green, blue}, alpha};
        return {
            CcirFromRgb(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)),
            alpha};
    }

    // Transparent black.
    constexpr uint32_t Blank() const { return Pack(FromRgb(0, 0, 0, 0)); }

private:
    constexpr explicit colorspace(std::array<int, 3> yuvShifts) : shifts_(yuvShifts), yuv_(true) {}

    std::array<int, 3> shifts_ = {16, 8, 0};
    bool yuv_ = false;
};

inline const colorspace* colorspace::Of(std::string_view guid) {
    static constexpr colorspace kRgba, kYuva({0, 8, 16}), kUyva({8, 0, 16}), kVuya({16, 8, 0});
    if (guid == FormatId::kRgba) return &kRgba;
    if (guid == FormatId::kYuva) return &kYuva;
    if (guid == FormatId::kUyva) return &kUyva;
    return guid == FormatId::kOtherYuva ? &kVuya : nullptr;
}

inline bool IsYUVAlphaGuid(std::string_view guid) {
    const colorspace* space = colorspace::Of(guid);
    return space && space->IsYuv();
}

// Like a span, a const myimage still lets its pixels be changed. Rows and columns are not checked.
class myimage {
public:
    // Wraps the caller's pixels. `flags` are the format's ImageFlag bits.
    myimage(void* pixels, int width, int height, std::string_view guid, uint32_t flags = 0) : flags_(flags) {
        const colorspace* space = colorspace::Of(guid);
        if (!space || !pixels || width < 1 || height < 1) return;
        space_ = *space;
        view_ = media::PictureView::Packed(static_cast<uint32_t*>(pixels), width, height);
        if (space_.IsYuv()) view_ = {view_.Row(height - 1).data(), width, height, -width};
    }
    myimage(void* pixels, const ImageFormatStruct& format)
        : myimage(pixels, format.Width, format.Height, format.Guid, format.Flags) {}
    // With zeroed pixels of its own.
    myimage(int width, int height, std::string_view guid)
        : myimage(std::vector<uint32_t>(width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0),
                  width, height, guid) {}

    myimage(myimage&&) = default;
    myimage& operator=(myimage&&) = default;

    // An image without pixels, or of a format that has no colorspace, has no rows.
    bool Usable() const { return !view_.Empty(); }
    int Width() const { return view_.width; }
    int Height() const { return view_.height; }
    const colorspace& Space() const { return space_; }
    bool AlphaValid() const { return !(flags_ & ImageFlag::kAlphaInvalid); }
    bool Interleaved() const { return flags_ & ImageFlag::kInterleaved; }

    const media::PictureView& View() const { return view_; }
    std::span<uint32_t> Row(int row) const { return view_.Row(row); }
    // All pixels in the order of memory.
    std::span<uint32_t> Pixels() const {
        return {Row(view_.pitch < 0 ? Height() - 1 : 0).data(), static_cast<size_t>(Width()) * Height()};
    }

    PixelColor Read(int row, int column) const { return space_.Unpack(Row(row)[column]); }
    void Write(int row, int column, const PixelColor& color) const { Row(row)[column] = space_.Pack(color); }

    void Fill(const PixelColor& color) const { media::FillPicture(view_, space_.Pack(color)); }
    void Clear() const { media::FillPicture(view_, space_.Blank()); }

    // Makes the picture opaque if its alpha bytes meant nothing.
    void MakeAlphaValid() {
        if (!AlphaValid()) media::MakeOpaque(Pixels());
        flags_ &= ~ImageFlag::kAlphaInvalid;
    }

    // Copy from an image of the same format: the columns from `begin` up to `end` of a row, as far as both
    // images have them, or everything that both have.
    void CopyColorChannels(const myimage& source, int row, int begin, int end) const {
        begin = std::max(begin, 0);
        end = std::min({end, Width(), source.Width()});
        if (begin < end) std::copy_n(&source.Row(row)[begin], end - begin, &Row(row)[begin]);
    }
    void CopyFullImage(const myimage& source) const { media::CopyPicture(source.view_, view_); }

private:
    myimage(std::vector<uint32_t> own, int width, int height, std::string_view guid)
        : myimage(own.data(), width, height, guid) {
        own_ = std::move(own);
    }

    media::PictureView view_;
    colorspace space_;
    uint32_t flags_ = 0;
    std::vector<uint32_t> own_;
};
