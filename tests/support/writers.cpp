/*
 * Drives a writer the way a program would: agree on settings, open a file, hand over frames and
 * sound, close. WritingFile carries the writer's handle from its constructor to Close, and a null
 * handle means that there is nothing left to close. The other functions build formats, look into
 * written bytes or patch them, and make choices in a writer's dialog.
 */
#include "tests/support/writers.h"

#include "tests/support/compare.h"

namespace test {

OwnedImageFormat WithWords(ImageFormatStruct format, std::initializer_list<int32_t> extra) {
    // Borrows the list's array, which lasts only as long as the calling expression.
    format.ExtraData = const_cast<int32_t*>(extra.begin());
    format.ExtraSize = static_cast<int>(extra.size() * sizeof(int32_t));
    return format;
}

std::vector<int32_t> WordsOf(const ImageFormatStruct& format) {
    std::vector<int32_t> words;
    for (media::ByteReader bytes(ExtraBytes(format)); !bytes.AtEnd();) words.push_back(bytes.I32());
    return words;
}

size_t Find(ByteSpan file, std::string_view code, size_t from) {
    // Gives npos when the code isn't there, so check before using the result as a position.
    return media::AsText(file).find(code, from);
}

uint32_t WordAt(ByteSpan file, size_t position) {
    media::ByteReader reader(file);
    reader.Seek(position);
    return reader.U32();
}

void SetWord(Bytes& file, size_t position, uint32_t word) {
    ASSERT_LE(position, file.size() - sizeof word);
    // Copied bytewise because `position` needn't be a multiple of four.
    std::memcpy(&file[position], &word, sizeof word);
}

WritingFile::WritingFile(std::string_view plugin, std::string_view name, OpenFileForWriteStruct request)
    : module(LoadPlugin(plugin)), path(name) {
    // Points at the member and not at the argument, so the path lives as long as this object.
    request.Path = &path;
    if (CALL_PLUGIN(module, AVFILE_OpenFileForWrite, &handle, &request) > 0) {
        EXPECT_GT(CALL_PLUGIN(module, AVFILE_GetWritingFileInfo, handle, &info), 0);
    }
}

WritingFile::~WritingFile() {
    if (handle) {
        EXPECT_TRUE(Close());
    }
}

bool WritingFile::Write(ImageFormatStruct format, const Bytes& frame, uint32_t flags) const {
    // The writer gets a copy, and the comparison after the call shows whether it changed the
    // pixels it was given.
    Bytes copy = frame;
    format.ImageSize = static_cast<int>(frame.size());
    WriteNextVideoFrameStruct request{
        .Flags = flags, .Buffer = copy.data(), .ByteCount = format.ImageSize, .Format = format};
    const int result = CALL_PLUGIN(module, AVFILE_WriteNextVideoFrame, handle, &request);
    EXPECT_TRUE(Near(copy, frame));
    return result > 0;
}

bool WritingFile::WriteAll(const ImageFormatStruct& format, const Frames& frames) const {
    // Stops at the first frame that the writer refuses; later ones aren't offered.
    return std::ranges::all_of(frames, [&](const Bytes& frame) { return Write(format, frame); });
}

bool WritingFile::WriteSound(const AudioFormatStruct& format, std::span<const int16_t> samples) const {
    // Counts samples per channel: 960 values in stereo are 480.
    WriteNextAudioSamplesStruct request{.SampleCount = static_cast<int>(samples.size()) / format.Channels,
                                        .Buffer = const_cast<int16_t*>(samples.data()),
                                        .Format = format};
    return CALL_PLUGIN(module, AVFILE_WriteNextAudioSamples, handle, &request) > 0;
}

bool WritingFile::Close() {
    // The handle is cleared as it is passed on, so the destructor doesn't close the file again.
    return CALL_PLUGIN(module, AVFILE_CloseFileForWrite, std::exchange(handle, nullptr)) > 0;
}

Negotiated Negotiate(std::string_view plugin, uint32_t flags, const ImageFormatStruct& input) {
    const HMODULE module = LoadPlugin(plugin);
    SetSettingsStruct settings{.Flags = flags, .InputImageFormat = input};
    const int answer = CALL_PLUGIN(module, AVFILE_SetWritingSettings, &settings);
    // The answer is taken out before the release call below, which gets the same settings.
    const Negotiated negotiated{answer, settings.Result, settings.OutputImageFormat,
                                settings.OutputAudioFormat};
    CALL_PLUGIN(module, AVFILE_ReleaseFormatFromSetWritingSettings, &settings);
    return negotiated;
}

void Pick(const win::Controls& dialog, int comboBox, int index) {
    dialog.Choose(comboBox, index);
    // Windows reports CBN_SELCHANGE for a user's choice but not for one made with CB_SETCURSEL, so
    // the dialog is told here.
    SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(comboBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog.Item(comboBox)));
}

void Click(const win::Controls& dialog, int button) {
    // The button notifies its dialog just as for a mouse click.
    dialog.Send(button, BM_CLICK);
}

}  // namespace test
