/*
 * Supplies the AVI tests with generated input and references to judge by: ffmpeg options for test
 * pictures, ffmpeg's raw decoding cut into frames, and the formats and settings handed to the
 * plugins. A pattern's options can be encoded to a file or decoded directly, so a clip and its
 * reference can share one source.
 */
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
    // Raw output marks no frame boundaries, so the length is divided evenly: frameCount must not
    // be zero and must equal the frames that ffmpeg wrote.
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

Bytes Read(const ReadingFile& file, int frame, std::string_view guid, uint32_t layout) {
    ImageFormatStruct format = file.Offered(guid), delivered;
    format.Flags = (format.Flags & ~(ImageFlag::kFieldLayouts | ImageFlag::kProgressive)) | layout;
    Bytes pixels = file.ReadFrame(frame, format, &delivered);
    // An empty result means a failed read and stays empty; resizing it would make zero bytes that
    // pass for a picture.
    if (!pixels.empty()) pixels.resize(delivered.ImageSize);
    return pixels;
}

OwnedImageFormat WithCompression(ImageFormatStruct format, const Compression& c) {
    // 37 words, the first stating the block's own 148 bytes; those not listed are zero.
    const int32_t block[148 / 4] = {148,        static_cast<int32_t>(media::FourCc(c.handler)),
                                    7500,       0,
                                    c.padding,  c.keyFrameRate,
                                    c.dataRate, c.audioLeads};
    // The array is local, so the conversion to OwnedImageFormat has to take place in the return,
    // while it still exists.
    format.ExtraData = const_cast<int32_t*>(block);
    format.ExtraSize = sizeof block;
    return format;
}

HMODULE InstallTinyCodec() {
    const HMODULE module = win::LoadModule(Fake("tiny_codec.dll")).Release();
    win::FindExport<void()>(module, "InstallTinyCodec")();
    return module;
}

}  // namespace test
