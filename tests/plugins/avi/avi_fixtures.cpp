#include "tests/plugins/avi/avi_fixtures.h"

namespace test {

std::string Pattern(int width, int height, int frameCount) {
    return media::Format("-f lavfi -i testsrc=s=%dx%d:r=5 -frames:v %d", width, height, frameCount);
}

std::string Texture(int width, int height, int frameCount) {
    return media::Format(
        "-f lavfi -i "
        "'gradients=s=%dx%d:r=25:c0=0xC06040:c1=0x4070B0:x0=1:y0=1:x1=%d:y1=%d:seed=1,format=yuv444p,"
        "noise=c0s=12:c0f=t,gblur=sigma=0.7' -frames:v %d",
        width, height, width - 1, height - 1, frameCount);
}

Frames Decode(const std::string& input, const RawLayout& layout, int frameCount) {
    Ffmpeg(input + " " + layout.options + " -fps_mode passthrough -f rawvideo frames.raw");
    const Bytes all = ReadBytes("frames.raw");
    const size_t size = all.size() / frameCount;
    Frames frames;
    for (int i = 0; i < frameCount; ++i)
        frames.emplace_back(all.begin() + i * size, all.begin() + (i + 1) * size);
    return frames;
}

ImageFormatStruct VideoFormat(std::string_view guid, int width, int height, uint32_t flags) {
    ImageFormatStruct format = MakeImageFormat(guid, width, height, flags);
    format.Rate = 25;
    format.Scale = 1;
    return format;
}

OwnedImageFormat WithWords(ImageFormatStruct format, std::initializer_list<int32_t> extra) {
    format.ExtraData = const_cast<int32_t*>(extra.begin());
    format.ExtraSize = static_cast<int>(extra.size() * sizeof(int32_t));
    return format;
}

std::vector<int32_t> WordsOf(const ImageFormatStruct& format) {
    std::vector<int32_t> words;
    for (media::ByteReader bytes(ExtraBytes(format)); !bytes.AtEnd();) words.push_back(bytes.I32());
    return words;
}

Bytes Read(const ReadingFile& file, int frame, std::string_view guid, uint32_t layout) {
    ImageFormatStruct format = file.Offered(guid), delivered;
    format.Flags = (format.Flags & ~(ImageFlag::kFieldLayouts | ImageFlag::kProgressive)) | layout;
    Bytes pixels = file.ReadFrame(frame, format, &delivered);
    if (!pixels.empty()) pixels.resize(delivered.ImageSize);
    return pixels;
}

size_t Find(ByteSpan file, std::string_view code, size_t from) {
    return media::AsText(file).find(code, from);
}

uint32_t WordAt(ByteSpan file, size_t position) {
    media::ByteReader reader(file);
    reader.Seek(position);
    return reader.U32();
}

void SetWord(Bytes& file, size_t position, uint32_t word) {
    ASSERT_LE(position, file.size() - sizeof word);
    std::memcpy(&file[position], &word, sizeof word);
}

WritingFile::WritingFile(std::string_view plugin, std::string_view name, OpenFileForWriteStruct request)
    : module(LoadPlugin(plugin)), path(name) {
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
    Bytes copy = frame;
    format.ImageSize = static_cast<int>(frame.size());
    WriteNextVideoFrameStruct request{
        .Flags = flags, .Buffer = copy.data(), .ByteCount = format.ImageSize, .Format = format};
    const int result = CALL_PLUGIN(module, AVFILE_WriteNextVideoFrame, handle, &request);
    EXPECT_TRUE(Near(copy, frame));
    return result > 0;
}

bool WritingFile::WriteAll(const ImageFormatStruct& format, const Frames& frames) const {
    return std::ranges::all_of(frames, [&](const Bytes& frame) { return Write(format, frame); });
}

bool WritingFile::WriteSound(const AudioFormatStruct& format, std::span<const int16_t> samples) const {
    WriteNextAudioSamplesStruct request{.SampleCount = static_cast<int>(samples.size()) / format.Channels,
                                        .Buffer = const_cast<int16_t*>(samples.data()),
                                        .Format = format};
    return CALL_PLUGIN(module, AVFILE_WriteNextAudioSamples, handle, &request) > 0;
}

bool WritingFile::Close() {
    return CALL_PLUGIN(module, AVFILE_CloseFileForWrite, std::exchange(handle, nullptr)) > 0;
}

OwnedImageFormat WithCompression(ImageFormatStruct format, const Compression& c) {
    const int32_t block[148 / 4] = {148,        static_cast<int32_t>(media::FourCc(c.handler)),
                                    7500,       0,
                                    c.padding,  c.keyFrameRate,
                                    c.dataRate, c.audioLeads};
    format.ExtraData = const_cast<int32_t*>(block);
    format.ExtraSize = sizeof block;
    return format;
}

HMODULE InstallTinyCodec() {
    const HMODULE module = win::LoadModule(Fake("tiny_codec.dll")).Release();
    win::FindExport<void()>(module, "InstallTinyCodec")();
    return module;
}

Negotiated Negotiate(std::string_view plugin, uint32_t flags, const ImageFormatStruct& input) {
    const HMODULE module = LoadPlugin(plugin);
    SetSettingsStruct settings{.Flags = flags, .InputImageFormat = input};
    const int answer = CALL_PLUGIN(module, AVFILE_SetWritingSettings, &settings);
    const Negotiated negotiated{answer, settings.Result, settings.OutputImageFormat,
                                settings.OutputAudioFormat};
    CALL_PLUGIN(module, AVFILE_ReleaseFormatFromSetWritingSettings, &settings);
    return negotiated;
}

void Pick(const win::Controls& dialog, int comboBox, int index) {
    dialog.Choose(comboBox, index);
    SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(comboBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog.Item(comboBox)));
}

void Click(const win::Controls& dialog, int button) {
    dialog.Send(button, BM_CLICK);
}

}  // namespace test
