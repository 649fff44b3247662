/*
 * Makes the test pictures with ffmpeg and ImageMagick and passes single frames through a plugin's
 * writer and reader. MakeSource has to run before Judged can turn its pictures into bytes, and
 * WriteStill answers the name that ReadStill takes. For a RAW file StateRawLayout comes before the
 * opening, which raises the dialog it answers.
 */
#include "tests/plugins/sequences/sequence_fixtures.h"

#include "plugins/sequences/common/dialog_ids.h"

namespace test {

void MakeSource() {
    Ffmpeg(media::Format("-f lavfi -i testsrc=s=%dx%d -frames:v 1 opaque.png", kWidth, kHeight));
    // Alpha grows from 1/13 in the top row to 13/13 in the bottom one, so no row is fully
    // transparent.
    Shell("convert opaque.png -alpha set -channel A -fx '(j + 1) / h' PNG32:source.png");
}

Bytes Judged(const std::string& name, const std::string& options) {
    Shell("convert " + name + " " + options + " -flip -depth 8 BGRA:judged.bin");
    return ReadBytes("judged.bin");
}

Bytes Noise(size_t count, int seed) {
    Bytes bytes(count);
    // The seed is added last and shifts every byte alike: the first byte is 157 for seed 0 and 158
    // for seed 1.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i + 1) * 2654435761u / 4099 + seed);
    return bytes;
}

OwnedImageFormat FormatFor(const Module& module, std::string_view guid, int width, int height) {
    const ImageFormatStruct format = MakeImageFormat(guid, width, height);
    if (module.extension != kRaw.extension) return format;
    return WithWords(format, {0, 1, guid == kRgb24 ? 24 : 32});
}

std::string WriteStill(const Module& module, const ImageFormatStruct& file, std::string_view given,
                       const Bytes& frame) {
    const WritingFile writer(module.file, Scratch("out"), file);
    EXPECT_TRUE(writer && writer.Write(MakeImageFormat(given, file.Width, file.Height), frame));
    return "out." + module.extension;
}

Bytes ReadStill(const Module& module, const std::string& name, std::string_view guid) {
    const ReadingFile file(module.file, Scratch(name));
    return file ? file.ReadFrame(0, file.Offered(guid)) : Bytes();
}

void StateRawLayout(int width, int height, std::vector<int> buttons) {
    // The handler runs after this function has returned, so it must hold copies, not references.
    WhenDialogOpens([=](const win::Controls& dialog) {
        dialog.SetInt(IDC_WIDTH, width);
        dialog.SetInt(IDC_HEIGHT, height);
        for (const int button : buttons) Click(dialog, button);
        Press(dialog, IDOK);
    });
}

void Patch(Bytes& file, size_t position, const Bytes& bytes) {
    ASSERT_LE(position + bytes.size(), file.size());
    std::ranges::copy(bytes, file.begin() + position);
}

}  // namespace test
