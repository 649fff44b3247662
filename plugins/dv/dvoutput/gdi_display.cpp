/*
 * Shows queued frames in a window through DrawDib, doing the costly work one frame ahead.
 * PrepareNext takes the earliest frame out of the pool, reduces it to one field or weaves both,
 * converts it to RGB and queues it again. ShowNext later takes it back, draws it, returns its
 * buffer and prepares the one after. Frames travel by way of the pool's queue, and convertedAhead_
 * tells whether one has been prepared.
 */
#include "plugins/dv/dvoutput/gdi_display.h"

#include <vfw.h>

#include "callback/include/color_space.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"
#include "pluginhost/include/format_catalogue.h"

namespace dv {
namespace {

constexpr double kUsPerHalfSecond = 500'000;

bool IsWholeFrame(const SinkBufferStruct& frame) {
    return frame.Flags & SinkBufferFlag::kShowAtOnce;
}

// Rows of a device-independent bitmap are padded to four bytes, so packed 24-bit rows fit only at
// some widths: 720 gives 2160 bytes, which divides by four, but 722 gives 2166, which does not.
bool HasDibRows(const ImageFormatStruct& format, const char* rgb24Guid) {
    return format.Is(rgb24Guid) && format.Width * 3 % 4 == 0;
}

// In place: a pool's buffer has room for four bytes a pixel.
void ConvertTo(const char* guid, SinkBufferStruct& frame) {
    ImageFormatStruct& format = frame.Format;
    if (format.Is(guid)) return;
    ConvertColorSpace(format.Guid, guid, format.Width, format.Height, ImageLinePitch(format), 0, frame.Buffer,
                      frame.Buffer, false);
    media::CopyText(format.Guid, guid);
    // The old pitch belongs to the old pixel size and would misplace the rows.
    format.Pitch = 0;
}

}  // namespace

DrawDibSink::DrawDibSink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder)
    : pool_(pool),
      window_(request.Window),
      frameSize_{request.ProgramFormat->Width, request.ProgramFormat->Height},
      invertedFieldOrder_(invertedFieldOrder),
      outputLines_(request.OutputFormat->Height),
      drawDib_(DrawDibOpen()) {}

DrawDibSink::~DrawDibSink() {
    DrawDibClose(drawDib_);
}

bool DrawDibSink::Queue() {
    if (pool_.IsFullEmpty()) return false;
    PrepareNext();
    return true;
}

bool DrawDibSink::ShowNext(int64_t& nextUs) {
    if (!convertedAhead_) PrepareNext();
    if (auto frame = pool_.TakeNextFull()) {
        CountShown(DrawFrameGDI(*frame));
        pool_.ReturnEmptyBuffer(frame->Buffer);
    }
    convertedAhead_ = false;
    // Read before PrepareNext, which moves a field's time on by half a frame.
    nextUs = pool_.PeekNextTime();
    PrepareNext();
    return true;
}

// The frame is out of the queue while it changes, because its time is part of the queue's key.
// Rows that fit no 24-bit bitmap become four bytes a pixel, which need no padding.
void DrawDibSink::PrepareNext() {
    auto frame = pool_.TakeNextFull();
    if (!frame) return;
    PrepareFields(*frame, true);
    // Only the one field is left, should the frame ever be prepared again.
    frame->Format.Flags &= ~(ImageFlag::kStacked | ImageFlag::kSingleField);
    if (!HasDibRows(frame->Format, FormatId::kRgb24))
        ConvertTo(HasDibRows(frame->Format, FormatId::kRgb24Stride) ? FormatId::kRgb24 : FormatId::kRgba,
                  *frame);
    pool_.AddFullBuffer(*frame);
    convertedAhead_ = true;
}

// Without alwaysFirstField, a stacked frame is meant to pass twice. At 576 lines and 25 frames a
// second, the first pass answers the top rows and leaves Height 288, the second-field flag set and
// the time 20,000 µs later. The second pass skips 288 rows to reach the other field.
DrawDibSink::Rows DrawDibSink::PrepareFields(SinkBufferStruct& frame, bool alwaysFirstField) const {
    ImageFormatStruct& format = frame.Format;
    Rows rows{static_cast<uint8_t*>(frame.Buffer), ImageLinePitch(format)};
    const bool stacked = format.Flags & ImageFlag::kStacked;
    if (IsWholeFrame(frame)) {
        if (!stacked) return rows;
        // Weaves the two fields in place, so the flags must change with the pixels or a later call
        // would weave them again.
        StackedToInterleaved(rows.first, ImageBytesPerLine(format), rows.stride, format.Height,
                             invertedFieldOrder_ != FormatIsYUV(format.Guid));
        format.Flags = (format.Flags & ~ImageFlag::kStacked) | ImageFlag::kInterleaved;
    } else if (stacked || (format.Flags & ImageFlag::kSingleField)) {
        const bool first = alwaysFirstField || !(format.Flags & ImageFlag::kSecondField);
        if (!alwaysFirstField) format.Flags |= ImageFlag::kSecondField;
        if (format.Rate != 0)
            frame.TimeUs += static_cast<int64_t>(kUsPerHalfSecond * format.Scale / format.Rate);
        if (stacked && first) format.Height /= 2;
        if (stacked && !first) rows.first += static_cast<size_t>(format.Height) * rows.stride;
    }
    return rows;
}

void DrawDibSink::AdjustFieldRect(const SinkBufferStruct& frame, RECT& rect, int lines) const {
    if (IsWholeFrame(frame) || (frame.Format.Flags & ImageFlag::kProgressive) || lines <= 0) return;
    // Half the height of a picture line on screen, rounded to the nearest pixel: 1152 pixels for
    // 576 lines give 1, and 500 pixels give 0. Rectangles that small are therefore not moved.
    const int halfLine = (win::Height(rect) + lines) / (2 * lines);
    if (static_cast<bool>(frame.Format.Flags & ImageFlag::kSecondField) != invertedFieldOrder_) {
        rect.top -= halfLine;
    } else {
        rect.bottom += halfLine;
    }
}

// No paint is begun: that would send to the window's thread, which may be waiting for this one to stop.
bool DrawDibSink::DrawFrameGDI(SinkBufferStruct& frame) const {
    // A whole frame that PrepareNext has handled is no longer marked stacked, so this leaves it as
    // it is.
    if (IsWholeFrame(frame)) PrepareFields(frame, true);
    const ImageFormatStruct& format = frame.Format;
    if (!HasDibRows(format, FormatId::kRgb24)) ConvertTo(FormatId::kRgba, frame);
    BITMAPINFOHEADER header;
    const win::ClientDc dc(window_);
    // A false here makes ShowNext count the frame as dropped.
    if (!dc || !BuildBITMAPINFOHEADER(&header, format.Guid, format.Width, format.Height)) return false;

    RECT area = win::ClientRect(window_);
    AdjustFieldRect(frame, area, outputLines_);
    SetStretchBltMode(dc, HALFTONE);
    return DrawDibDraw(drawDib_, dc, 0, 0, area.right, area.bottom, &header, frame.Buffer, 0, 0, format.Width,
                       format.Height, 0);
}

RECT DrawDibSink::ClientRectOnScreen() const {
    // The client rectangle is mapped as two corner points, from the window's coordinates to the
    // screen's.
    RECT rect = win::ClientRect(window_);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace dv
