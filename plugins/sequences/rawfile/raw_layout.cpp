/*
 * Asks the user how the pixels of a raw file lie, carries the answer in a format's extra data and
 * reorders pixels by it. LayoutDialog edits a RawLayout in place and serves for writing;
 * ReadingDialog adds the path and checks the stated size against the file. AttachRawSettings and
 * LayoutIn are a pair that must agree on the order of the words. Rearrange then does the copying,
 * for reading as well as writing.
 */
#include "plugins/sequences/rawfile/raw_layout.h"

#include "callback/texts/sequences.h"
#include "plugins/sequences/rawfile/dialog_ids.h"

namespace plugin::sequence {
namespace {

OptionsLayout DialogLayout(TextId title) {
    return {title,
            {IDC_RAW_SIZE_GROUP, IDC_RAW_WIDTH_LABEL, IDC_WIDTH, IDC_RAW_HEIGHT_LABEL, IDC_HEIGHT},
            {IDC_RAW_DEPTH_GROUP, Text::ColorDepthInBits},
            {{IDC_DEPTH_8, Depth::Grey},
             {IDC_DEPTH_24, Depth::Rgb24},
             {IDC_DEPTH_32, Depth::Rgba32},
             {IDC_DEPTH_64, Depth::Rgba64}}};
}

class LayoutDialog : public OptionsDialog {
public:
    LayoutDialog(TextId title, RawLayout& layout)
        : OptionsDialog(DialogLayout(title), layout.shape), layout_(layout) {}

protected:
    void OnInit() override {
        constexpr Label kLabels[] = {
            {IDC_RAW_GREY_LABEL, Text::RawGreyscale},   {IDC_RAW_BYTE_GROUP, Text::RawByteOrder},
            {IDC_RAW_RED_FIRST, Text::RawRedFirst},     {IDC_RAW_BLUE_FIRST, Text::RawBlueFirst},
            {IDC_RAW_ROW_GROUP, Text::RawReadingOrder}, {IDC_RAW_TOP_DOWN, Text::RawTopDown},
            {IDC_RAW_BOTTOM_UP, Text::RawBottomUp}};
        OptionsDialog::OnInit();
        for (const Label& label : kLabels) SetText(label.control, MyLoadString(label.text));
        Check(layout_.redFirst ? IDC_RAW_RED_FIRST : IDC_RAW_BLUE_FIRST, true);
        Check(layout_.bottomUp ? IDC_RAW_BOTTOM_UP : IDC_RAW_TOP_DOWN, true);
    }

    // Runs on OK only, so a cancelled dialog leaves both orders as the caller had them.
    void OnOk() override {
        layout_.redFirst = IsChecked(IDC_RAW_RED_FIRST);
        layout_.bottomUp = IsChecked(IDC_RAW_BOTTOM_UP);
        OptionsDialog::OnOk();
    }

private:
    RawLayout& layout_;
};

class ReadingDialog final : public LayoutDialog {
public:
    ReadingDialog(RawLayout& layout, const std::string& path, uint64_t fileBytes)
        : LayoutDialog(Text::RawReadingTitle, layout), path_(path), fileBytes_(fileBytes) {}

private:
    void OnInit() override {
        LayoutDialog::OnInit();
        SetText(IDC_RAW_PATH_LABEL, MyLoadString(Text::RawReadingFile));
        SetText(IDC_RAW_PATH, path_);
    }

    // A size below 1 counts as cancelling. A shape that is not sane or needs more bytes than the
    // file has brings a message and is not accepted; a file with bytes to spare needs the user's
    // consent. At 720 by 486 and 24 bits the picture takes 1,049,760 bytes, so one byte more
    // already raises the question.
    void OnOk() override {
        const StillShape entered = Entered();
        if (entered.width < 1 || entered.height < 1) return End(IDCANCEL);
        if (!entered.IsSane() || entered.Bytes() > fileBytes_) {
            Complain(Text::RawFileSmaller);
        } else if (entered.Bytes() == fileBytes_ ||
                   Ask(Text::RawFileLarger, kTaskBox | MB_ICONQUESTION | MB_YESNO) == IDYES) {
            LayoutDialog::OnOk();
        }
    }

    // Refers to the caller's string, which must outlive the dialog.
    const std::string& path_;
    uint64_t fileBytes_;
};

void ExchangeRedAndBlue(media::MutableByteSpan row, Depth depth) {
    const size_t pixelBytes = BytesPerPixel(depth), sampleBytes = depth == Depth::Rgba64 ? 2 : 1;
    // One pass for each byte of a sample. With 16-bit samples, bytes 0 and 1 change places with 4
    // and 5; with 8-bit samples, byte 0 with byte 2.
    for (size_t byte = 0; byte < sampleBytes; ++byte) {
        for (size_t at = byte; at < row.size(); at += pixelBytes)
            std::swap(row[at], row[at + 2 * sampleBytes]);
    }
}

}  // namespace

std::optional<RawLayout> LayoutIn(const ImageFormatStruct& format) {
    media::ByteReader in(ExtraBytes(format));
    // The size is the only test of whether the data are this module's.
    if (in.Size() != kRawSettingsBytes) return std::nullopt;
    RawLayout layout;
    layout.redFirst = in.I32() != 0;
    layout.bottomUp = in.I32() != 0;
    layout.shape = {format.Width, format.Height, static_cast<Depth>(in.I32())};
    return layout;
}

void AttachRawSettings(ImageFormatStruct& format, const RawLayout& layout) {
    media::ByteWriter out;
    out.I32(layout.redFirst);
    out.I32(layout.bottomUp);
    out.I32(static_cast<int>(KnownDepth(format)));
    AttachExtra(format, out.View());
}

void Rearrange(const RawLayout& layout, media::ByteSpan source, media::MutableByteSpan target) {
    const StillShape& shape = layout.shape;
    const size_t rowBytes = shape.RowBytes();
    for (int y = 0; y < shape.height; ++y) {
        // Frames hold the bottom row first. A top-down file of 486 rows therefore has its row 0
        // put at 485. Mirroring and exchanging each undo themselves, which is why one function
        // works in both directions.
        const auto row = target.subspan((layout.bottomUp ? y : shape.height - 1 - y) * rowBytes, rowBytes);
        std::memcpy(row.data(), &source[y * rowBytes], rowBytes);
        if (layout.redFirst && shape.depth != Depth::Grey) ExchangeRedAndBlue(row, shape.depth);
    }
}

std::optional<RawLayout> AskForLayout(const std::string& path, uint64_t fileBytes) {
    RawLayout layout;
    if (ReadingDialog(layout, path, fileBytes).RunModal("Dlg", GetActiveWindow()) != IDOK)
        return std::nullopt;
    return layout;
}

void EditWritingLayout(RawLayout& layout, HWND owner) {
    LayoutDialog(Text::RawWritingTitle, layout).RunModal("Dlg3", owner);
}

}  // namespace plugin::sequence
