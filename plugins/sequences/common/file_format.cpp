/*
 * Connects the shared sequence code with the one format that a plug-in describes in ThisFormat.
 * The device descriptions, the depths accepted and the captions of messages all come from there,
 * so a format need not repeat this logic. A format's depth passes through KnownDepth, where
 * Depth::None stands for one that the plug-in does not handle.
 */
#include "plugins/sequences/common/file_format.h"

#include "callback/texts/sequences.h"
#include "libs/media/text.h"
#include "plugins/common/depth_conversion.h"
#include "plugins/common/reading.h"
#include "plugins/common/writer_settings.h"
#include "plugins/common/writing.h"
#include "plugins/sequences/common/format_lists.h"

namespace plugin::sequence {
namespace {

constexpr int kMissingHandle = -7;

DeviceDescription DescribeDevice(int priority, std::span<const Extension> extensions) {
    const FileFormat& format = ThisFormat();
    DeviceDescription device{.id = format.id,
                             .iid = format.iid,
                             .name = MyLoadString(format.name),
                             .priority = priority,
                             .capabilities = Capability::kVideo,
                             .recognisesExtra = format.recognisesExtra};
    for (const Extension& extension : extensions) {
        device.extensions.push_back(extension.text);
        device.extensionDescriptions.push_back(MyLoadString(extension.description));
    }
    // A format that does not report misuse keeps the default values of both fields.
    if (format.reportsMisuse) {
        device.missingHandleResult = kMissingHandle;
        device.reportShortRecord = [] { Complain(Text::SequenceDeviceIncompatible); };
    }
    return device;
}

}  // namespace

Depth KnownDepth(const ImageFormatStruct& format) {
    const Depth depth = DepthCodeFromFormat(media::FieldText(format.Guid));
    return std::ranges::count(ThisFormat().depths, depth) ? depth : Depth::None;
}

StillShape ShapeOfFormat(const ImageFormatStruct& format) {
    return {format.Width, format.Height, KnownDepth(format)};
}

int Ask(TextId question, UINT flags) {
    return MyMessageBox(question, MyLoadString(ThisFormat().caption), "", flags);
}

// Returns false in every case, so that a caller can report and fail in one statement: return
// Complain(text).
bool Complain(TextId text) {
    Ask(text, ThisFormat().messageFlags);
    return false;
}

}  // namespace plugin::sequence

namespace plugin {

using namespace sequence;

// Built at the first call and then kept, which fixes the loaded names for as long as the plug-in
// stays loaded.
const DeviceDescription& ReadingDevice() {
    static const DeviceDescription device =
        DescribeDevice(ThisFormat().readingPriority, ThisFormat().extensions);
    return device;
}

const DeviceDescription& WritingDevice() {
    // Only the first extension is used for writing, so ThisFormat must list at least one, with the
    // one to write in front.
    static const DeviceDescription device = DescribeDevice(0, std::span(ThisFormat().extensions).first(1));
    return device;
}

bool GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    if (!request.ImageFormat) return false;
    const StillShape shape = ShapeOfFormat(*request.ImageFormat);
    if (shape.depth == Depth::None) return Complain(Text::UnrecognizedFormat);
    // The size is checked first, so CountFittingFrames is not called for a shape that is not sane.
    // The sum is made as a double, which a large picture plus the allowance cannot overflow.
    return shape.IsSane() && CountFittingFrames(request, static_cast<double>(ImageSizeOf(shape)) +
                                                             ThisFormat().headerAllowance);
}

}  // namespace plugin
