// A video recorder that sees orange. It writes a frame each time it is asked for its position, and will not
// start on a file whose name contains "jammed".
#include <cstring>

#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/common/recording.h"

namespace {

// Writes a plain picture into one file at a time, a frame for each position query.
// AVFILE_OpenRecording fixes size and format; AddFile must come before Start and GetPosition,
// since it stores the writer and decides whether the start is refused. The caller opens and closes
// the file, and only its writer's module and handle are used here.
class Camera final : public plugin::Recording {
public:
    explicit Camera(const ImageFormatStruct& format) : format_(format) {}

private:
    bool GetInfo(RecordingInfoStruct&) override { return true; }
    bool EnablePassThrough(const EnablePassThroughStruct&) override { return true; }
    int AddFile(AddRecordingFileStruct& file) override {
        file_ = file;
        jammed_ = std::strstr(file.Path->Text(), "jammed") != nullptr;
        frames_ = 0;
        return 1;
    }
    bool RemoveFile(const RemoveRecordingFileStruct&) override { return true; }
    bool Queue() override { return true; }
    bool Start() override { return !jammed_; }
    bool Stop() override { return true; }

    int GetPosition(GetPositionStruct& position) override {
        position.Position = frames_;
        // The position is set before this test, so the end is reported with it: with a limit of 3,
        // three calls write frames 0 to 2, and the fourth gives position 3 and kPositionPastEnd. A
        // limit of zero never ends the recording.
        if (file_.FrameLimit > 0 && frames_ == file_.FrameLimit) return kPositionPastEnd;
        std::vector<uint32_t> pixels(format_.Width * format_.Height, 0xFFF08010);
        WriteNextVideoFrameStruct frame{.Buffer = pixels.data(), .Format = format_};
        frame.ByteCount = frame.Format.ImageSize;
        // Counted whether or not the write below succeeds.
        ++frames_;
        const auto write = FIND_EXPORT(file_.WriterModule, AVFILE_WriteNextVideoFrame);
        return write(file_.WriterHandle, &frame) > 0 ? 1 : kPositionStopped;
    }

    const ImageFormatStruct format_;
    AddRecordingFileStruct file_;
    bool jammed_ = false;
    int frames_ = 0;
};

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info) {
    static const plugin::DeviceDescription device{"CAMERA", "CAMERA", "Camera", 1000, Capability::kVideo};
    return Describe(device, info);
}

CORVEL_EXPORT int AVFILE_SetRecordingSettings(SetSettingsStruct* settings) {
    settings->OutputImageFormat = MakeImageFormat(FormatId::kRgba, 64, 48, ImageFlag::kAlphaInvalid);
    return settings->Result = 1;
}

CORVEL_EXPORT int AVFILE_OpenRecording(void** handle, OpenRecordingStruct* request) {
    // A file format is required here. Only its width and height are taken over, while the pixels
    // stay RGBA.
    const ImageFormatStruct& file = *request->WritingImageFormat;
    return plugin::Recording::HandOut(handle, [&] {
        return std::make_unique<Camera>(MakeImageFormat(FormatId::kRgba, file.Width, file.Height,
                                                        ImageFlag::kAlphaInvalid | ImageFlag::kProgressive));
    });
}
