/*
 * Opens a sink plug-in through its exported functions, agrees on a pixel format with it and hands
 * it pictures. The constructor offers formats and opens the sink, then ReadInfo picks one from the
 * sink's answer; without a chosen format the object tests false. Send borrows an empty buffer from
 * the sink, converts the picture into it and gives it back, marked as dropped if the conversion
 * failed. The sink's handle governs the clean-up: the destructor stops and closes only what was
 * opened.
 */
#include "converter/open_sink.h"

#include <algorithm>

#include "libs/media/bytes.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "pluginhost/include/format_shape.h"

namespace converter {
namespace {

constexpr uint32_t kResolutionFlags = ImageFlag::kFullResolution | ImageFlag::kHalfResolution |
                                      ImageFlag::kQuarterResolution | ImageFlag::kEighthResolution;

// The sink's favourite among the uncompressed formats. Where that is RGB, ours saves a conversion.
const ImageFormatStruct* ChooseFormat(std::span<const ImageFormatStruct> accepted) {
    // Formats without a known pixel layout, such as compressed ones, are passed over. If the first
    // known one is YUV it wins even when kRgba is listed too; if it is some other RGB layout,
    // kRgba is taken wherever it stands in the list.
    const auto first =
        std::ranges::find_if(accepted, [](auto& each) { return PixelLayoutOf(each.Guid).has_value(); });
    if (first == accepted.end()) return nullptr;
    const auto rgba = std::ranges::find_if(accepted, [](auto& each) { return each.Is(FormatId::kRgba); });
    return media::IsYuv(*PixelLayoutOf(first->Guid)) || rgba == accepted.end() ? &*first : &*rgba;
}

// The sink may have answered with a smaller size than it was asked for.
bool Fill(SinkBufferStruct& buffer, const render::VideoFrame& picture) {
    const ImageFormatStruct& format = buffer.Format;
    // Stays empty when the sizes agree, and the picture itself is then converted without a copy in
    // between.
    render::VideoFrame resized;
    if (format.Width != picture.format.Width || format.Height != picture.format.Height) {
        resized = render::Resized(picture, MakeImageFormat(FormatId::kRgba, format.Width, format.Height));
        if (!resized) return false;
    }
    const render::VideoFrame& source = resized ? resized : picture;
    // Either shape can be missing, and the conversion is given the buffer's size as the limit for
    // what it writes.
    const auto from = ShapeOf(source.format), to = ShapeOf(format);
    return from && to &&
           media::ConvertPicture(*from, media::AsBytes(source.Pixels(), source.buffer.Size()), *to,
                                 {static_cast<uint8_t*>(buffer.Buffer), buffer.BufferSize});
}

}  // namespace

// The exports are looked up from module_, which therefore has to stay declared ahead of them. Any
// failure leaves handle_ null and format_ empty, so a caller has to test the object before using
// it.
OpenSink::OpenSink(const SinkSetup& setup, HWND window)
    : module_(setup.module),
      queue_(FIND_EXPORT(module_, AVFILE_QueueSink)),
      start_(FIND_EXPORT(module_, AVFILE_StartSink)),
      stop_(FIND_EXPORT(module_, AVFILE_StopSink)),
      getEmptyBuffer_(FIND_EXPORT(module_, AVFILE_SinkGetEmptyBuffer)),
      addFullBuffer_(FIND_EXPORT(module_, AVFILE_SinkAddFullBuffer)),
      program_(setup.programFormat) {
    // RGB keeps the colours exact; many overlays take only YUY2.
    const uint32_t layout =
        setup.fieldFlags & FieldFlag::kFielded ? ImageFlag::kInterleaved : ImageFlag::kProgressive;
    // The order is the order of preference shown to the sink. A 4:2:2 format shares colour between
    // two neighbouring pixels, so an odd width such as 721 is offered as kRgba only.
    for (const char* guid : {FormatId::kRgba, FormatId::kYuy2}) {
        if (FormatIs422(guid) && program_.Width % 2 != 0) continue;
        offeredFormats_.push_back(
            MakeImageFormat(guid, program_.Width, program_.Height, ImageFlag::kAlphaInvalid | layout));
    }
    // Taken after the last push_back, because a growing vector moves its elements and would leave
    // this pointer dangling.
    offered_.ImageFormats = offeredFormats_.data();
    offered_.ImageFormatCount = static_cast<int32_t>(offeredFormats_.size());
    offered_.Flags = setup.fieldFlags;
    // The request points at members of this object and not at locals, so the pointers hold for as
    // long as the sink is open.
    request_ = {.Flags = setup.openFlags,
                .OutputFormat = setup.outputFormat,
                .ProgramFormat = &program_,
                .Window = window,
                .OfferedFormats = &offered_};

    const auto open = FIND_EXPORT(module_, AVFILE_OpenSink);
    // All of these are called later without a null check, so a plug-in that lacks one is not
    // opened at all.
    const bool complete = open && queue_ && start_ && stop_ && getEmptyBuffer_ && addFullBuffer_;
    void* handle = nullptr;
    // handle_ is set only after success, so the destructor does not close a sink that refused to
    // open.
    if (!complete || open(&handle, &request_) <= 0) return;
    handle_ = handle;
    ReadInfo();
}

OpenSink::~OpenSink() {
    const auto close = FIND_EXPORT(module_, AVFILE_CloseSink);
    // A null handle can also mean that stop_ is missing, so this test has to come before Stop.
    if (!handle_ || !close) return;
    Stop();
    close(handle_);
}

// If the sink gives no information or lists no usable format, format_ stays empty and the object
// tests false, yet handle_ is set and the destructor still closes the sink.
void OpenSink::ReadInfo() {
    const auto getInfo = FIND_EXPORT(module_, AVFILE_GetSinkInfo);
    SinkInfoStruct info;
    if (!getInfo || getInfo(handle_, &info) <= 0) return;
    flags_ = info.Flags;
    displayCapabilities_ = info.DisplayCapabilities;
    if (const auto* chosen = ChooseFormat(FormatList(info.ImageFormats, info.ImageFormatCount))) {
        // The chosen entry lies in the sink's own list, which is released below, so its values are
        // copied out first.
        media::CopyText(format_.Guid, media::FieldText(chosen->Guid));
        format_.Flags = chosen->Flags;
    }
    if (const auto release = FIND_EXPORT(module_, AVFILE_ReleaseFormatsFromGetSinkInfo))
        release(handle_, &info);
}

SIZE OpenSink::PlayingSize() const {
    const uint32_t resolution = format_.Flags & kResolutionFlags;
    // Exactly one reduced-size flag selects a divisor; no flag, full size or a mixture gives 1.
    const int divisor = resolution == ImageFlag::kHalfResolution      ? 2
                        : resolution == ImageFlag::kQuarterResolution ? 4
                        : resolution == ImageFlag::kEighthResolution  ? 8
                                                                      : 1;
    if (divisor == 1) return {program_.Width, program_.Height};
    // The width is divided first and then made even, with 2 as the least: 854 x 480 at a quarter
    // gives 213, hence 212, by 120.
    return {std::max(program_.Width / divisor & ~1, 2), std::max(program_.Height / divisor, 1)};
}

// A window stretches whatever it is given; any other output takes the program's size only.
ImageFormatStruct OpenSink::FormatFor(const render::VideoFrame& picture) const {
    int width = program_.Width, height = program_.Height;
    if (DrawsInWindow()) {
        width = std::min(width, picture.format.Width);
        height = std::min(height, picture.format.Height);
        // The smaller width may be odd, and 4:2:2 needs whole pairs: 361 becomes 360, and 1
        // becomes 2.
        if (FormatIs422(format_.Guid)) width = std::max(width & ~1, 2);
    }
    // Only a picture of the program's full height still has its lines where the two fields expect
    // them; any other height is marked progressive.
    const bool fielded = (flags_ & FieldFlag::kFielded) && picture.format.Height == program_.Height;
    ImageFormatStruct format = MakeImageFormat(
        format_.Guid, width, height,
        ImageFlag::kAlphaInvalid | (fielded ? ImageFlag::kInterleaved : ImageFlag::kProgressive));
    format.Rate = program_.Rate;
    format.Scale = program_.Scale;
    return format;
}

bool OpenSink::Send(const render::VideoFrame& picture, int64_t timeUs, uint32_t flags, DWORD waitMs) {
    // The constructor leaves the event unset, so it is there only if the sink filled it in while
    // opening. Without one there is no wait, and the request for a buffer decides.
    if (request_.ReadyEvent && WaitForSingleObject(request_.ReadyEvent, waitMs) != WAIT_OBJECT_0)
        return false;
    SinkBufferStruct buffer{.Format = FormatFor(picture)};
    // No buffer was handed over here, so there is nothing to give back.
    if (getEmptyBuffer_(handle_, &buffer) <= 0) return false;

    bool filled = false;
    try {
        filled = Fill(buffer, picture);
    } catch (const std::bad_alloc&) {
        // The buffer has to go back all the same.
    }
    // From here on the buffer belongs to the sink again, whatever happened. An unfilled one goes
    // back marked kDrop, and the result is false even if the sink accepts it.
    buffer.Flags = filled ? flags : SinkBufferFlag::kDrop;
    buffer.TimeUs = timeUs;
    return addFullBuffer_(handle_, &buffer) > 0 && filled;
}

}  // namespace converter
