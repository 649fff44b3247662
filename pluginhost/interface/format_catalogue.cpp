#include "pluginhost/include/format_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "callback/include/texts.h"
#include "callback/texts/image_formats.h"
#include "libs/media/bytes.h"
#include "libs/media/text.h"

namespace {

constexpr unsigned kAlpha = 0x1;
constexpr unsigned kPairs = 0x2;
constexpr unsigned kYuv = 0x4;
constexpr unsigned kStride = 0x8;
constexpr unsigned kPresetPitch = 0x10;

struct Layout {
    std::string_view guid;
    TextId name;
    int frameBitsPerPixel;
    int lineBytesPerPixel;
    unsigned traits;
};

constexpr Layout kLayouts[] = {
    {FormatId::kMono8, Text::FormatMono8, 8, 1, 0},
    {FormatId::kRgb24, Text::FormatRgb24, 24, 3, 0},
    {FormatId::kRgb16, Text::FormatRgb16, 16, 2, 0},
    {FormatId::kRgba, Text::FormatRgba, 32, 4, kAlpha},
    {FormatId::kPvd, Text::FormatPvd, 16, 2, kPairs},
    {FormatId::kYuy2, Text::FormatYuy2, 16, 2, kPairs | kYuv},
    {FormatId::kYuva, Text::FormatYuva, 32, 4, kAlpha | kYuv},
    {FormatId::kUyva, Text::FormatUyva, 32, 4, kAlpha | kYuv},
    {FormatId::kUyvy, Text::FormatUyvy, 16, 2, kPairs | kYuv},
    {FormatId::kYuv411a, Text::FormatYuv411a, 16, 1, 0},
    {FormatId::kYuv411b, Text::FormatYuv411b, 16, 1, 0},
    {FormatId::kYv12, Text::FormatYv12, 12, 1, kYuv},
    {FormatId::kYuv444, Text::FormatYuv444, 24, 3, 0},
    {FormatId::kRgb24Stride, Text::FormatRgb24Stride, 24, 3, kStride | kPresetPitch},
    {FormatId::kRgb16Stride, Text::FormatRgb16Stride, 16, 2, kStride | kPresetPitch},
    {FormatId::kRgbaStride, Text::FormatRgbaStride, 32, 4, kStride | kPresetPitch | kAlpha},
    {FormatId::kPvdStride, Text::FormatPvdStride, 16, 2, kStride | kPresetPitch | kPairs},
    {FormatId::kYuy2Stride, Text::FormatYuy2Stride, 16, 2, kStride | kPresetPitch | kPairs | kYuv},
    {FormatId::kYuvaStride, Text::FormatYuvaStride, 32, 4, kStride | kAlpha | kYuv},
    {FormatId::kUyvaStride, Text::FormatUyvaStride, 32, 4, kStride | kAlpha | kYuv},
    {FormatId::kUyvyStride, Text::FormatUyvyStride, 16, 2, kStride | kPresetPitch | kPairs | kYuv},
    {FormatId::kYuv411aStride, Text::FormatYuv411aStride, 16, 1, kStride},
    {FormatId::kYuv411bStride, Text::FormatYuv411bStride, 16, 1, kStride},
    {FormatId::kYuv444Stride, Text::FormatYuv444Stride, 24, 3, kStride | kPresetPitch},
    {FormatId::kJfif422, Text::FormatJfif422, 24, 0, kPairs | kYuv},
    {FormatId::kJfif411a, Text::FormatJfif411a, 16, 0, 0},
    {FormatId::kJfif411b, Text::FormatJfif411b, 16, 0, 0},
    {FormatId::kJfif420, Text::FormatJfif420, 16, 0, kYuv},
    {FormatId::kJfif444, Text::FormatJfif444, 24, 0, 0},
    {FormatId::kDvm422, Text::FormatDvm422, 16, 0, kPairs | kYuv},
    {FormatId::kAnyFourCc, Text::FormatAnyFourCc, 32, 0, 0},
    {FormatId::kDv, Text::None, 16, 0, 0},
    {FormatId::kRgba64, Text::FormatUnknown, 64, 8, kAlpha},
    {FormatId::kOtherYuva, Text::FormatUnknown, 32, 0, kAlpha | kYuv},
    {FormatId::kOther422, Text::FormatUnknown, 32, 0, kPairs},
};
constexpr Layout kUnknownLayout{"", Text::FormatUnknown, 32, 0, 0};

constexpr size_t kFourCcDigits = 8;
constexpr std::string_view kFourCcTail = std::string_view(FormatId::kAnyFourCc).substr(kFourCcDigits);

const Layout& LayoutOf(std::string_view guid) {
    const auto* found = std::ranges::find(kLayouts, guid, &Layout::guid);
    return found != std::end(kLayouts) ? *found : kUnknownLayout;
}

bool HasFourCcTail(std::string_view guid) {
    return guid.size() > kFourCcDigits && guid.substr(kFourCcDigits) == kFourCcTail;
}

std::string FormatName(std::string_view guid) {
    const Layout& layout = LayoutOf(guid);
    if (guid == FormatId::kDv) return "Raw DVSD DV";
    if (&layout != &kUnknownLayout || !HasFourCcTail(guid)) return MyLoadString(layout.name);
    const uint32_t code = GuidFourCc(guid).value_or(media::FourCc("BAD4"));
    return media::Format("4cc code %c%c%c%c", code & 0xFF, code >> 8 & 0xFF, code >> 16 & 0xFF, code >> 24);
}

template <typename Format>
void Attach(Format& format, std::span<const uint8_t> bytes) {
    void* block = nullptr;
    if (!bytes.empty()) {
        block = std::malloc(bytes.size());
        if (!block) throw std::bad_alloc();
        std::memcpy(block, bytes.data(), bytes.size());
    }
    format.ExtraData = block;
    format.ExtraSize = static_cast<int32_t>(bytes.size());
}

template <typename Format>
void Release(Format& format) {
    if (format.ExtraSize == 0) return;
    std::free(format.ExtraData);
    format.ExtraData = nullptr;
    format.ExtraSize = 0;
}

}  // namespace

bool FormatHasAlpha(std::string_view guid) {
    // Strided RGBA is only ever a display surface, whose fourth byte means nothing.
    return (LayoutOf(guid).traits & kAlpha) && guid != FormatId::kRgbaStride;
}

bool FormatIs422(std::string_view guid) {
    return LayoutOf(guid).traits & kPairs;
}

bool FormatIsYUV(std::string_view guid) {
    return LayoutOf(guid).traits & kYuv;
}

bool FormatHasStride(std::string_view guid) {
    return LayoutOf(guid).traits & kStride;
}

int FormatBytesPerLine(std::string_view guid, int width) {
    const int64_t bytes = int64_t{width} * LayoutOf(guid).lineBytesPerPixel;
    return bytes > 0 && bytes <= INT32_MAX ? static_cast<int>(bytes) : 0;
}

int ImageBytesPerLine(const ImageFormatStruct& format) {
    return FormatBytesPerLine(format.Guid, format.Width);
}

int ImageLinePitch(ImageFormatStruct& format) {
    const int line = ImageBytesPerLine(format);
    if (!FormatHasStride(format.Guid) || format.ExtraSize != 0 || format.Pitch == 0) return line;
    format.Pitch = std::max<intptr_t>(format.Pitch, line);
    return static_cast<int>(format.Pitch);
}

int FormatImageSize(std::string_view guid, int width, int height) {
    const int64_t pixels = int64_t{width} * height;
    if (width < 0 || height < 0 || pixels > INT32_MAX) return 0;
    // The chroma planes of an odd size are rounded up.
    const int64_t bytes = guid == FormatId::kYv12
                              ? pixels + 2 * ((width + int64_t{1}) / 2) * ((height + int64_t{1}) / 2)
                              : pixels * LayoutOf(guid).frameBitsPerPixel / 8;
    return bytes <= INT32_MAX ? static_cast<int>(bytes) : 0;
}

std::string FourCcGuid(uint32_t code) {
    return media::Format("%08X", code).append(kFourCcTail);
}

std::optional<uint32_t> GuidFourCc(std::string_view guid) {
    uint32_t code = 0;
    if (!HasFourCcTail(guid)) return std::nullopt;
    if (std::from_chars(guid.data(), guid.data() + kFourCcDigits, code, 16).ec != std::errc{})
        return std::nullopt;
    return code;
}

ImageFormatStruct& BuildImageFormat(ImageFormatStruct& format, std::string_view guid, const char* source,
                                    int width, int height, uint32_t flags, int extraSize) {
    const Layout& layout = LayoutOf(guid);
    ImageFormatStruct built{.Width = width,
                            .Height = height,
                            .ImageSize = FormatImageSize(guid, width, height),
                            .Flags = layout.traits & kAlpha ? flags : flags | ImageFlag::kAlphaInvalid};
    media::CopyText(built.Guid, guid);

    std::string description = FormatName(guid);
    if (source) description.append(MyLoadString(Text::FormatFrom)).append(source);
    media::CopyText(built.Description, description);

    if (layout.traits & kPresetPitch) {
        built.Pitch = FormatBytesPerLine(guid, width);
    } else if (extraSize > 0) {
        AttachExtra(built, media::Bytes(extraSize));
    }
    return format = built;
}

ImageFormatStruct MakeImageFormat(std::string_view guid, int width, int height, uint32_t flags) {
    ImageFormatStruct format;
    return BuildImageFormat(format, guid, nullptr, width, height, flags, 0);
}

AudioFormatStruct MakePcmFormat(int samplesPerSecond, int channels, int bitsPerSample) {
    AudioFormatStruct format{.Channels = channels,
                             .SamplesPerSecond = samplesPerSecond,
                             .BlockAlign = channels * (bitsPerSample / 8)};
    media::CopyText(format.Guid, bitsPerSample == 8 ? FormatId::kPcm8 : FormatId::kPcm16);
    return format;
}

void ReleaseImageFormatExtra(ImageFormatStruct& format) {
    Release(format);
}

void ReleaseAudioFormatExtra(AudioFormatStruct& format) {
    Release(format);
}

void AttachExtra(ImageFormatStruct& format, std::span<const uint8_t> bytes) {
    Attach(format, bytes);
}

void AttachExtra(AudioFormatStruct& format, std::span<const uint8_t> bytes) {
    Attach(format, bytes);
}
