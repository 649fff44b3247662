/*
 * Acts as a sink plug-in that notes the calls and frames it gets. Opening builds the formats and
 * one pixel buffer, which the later calls hand out; each full buffer that comes back is added to
 * the shared state that the test reads. With a tapped sink set, most calls are noted first and
 * then answered by that sink, so the code after PASS_ON runs only without one.
 */
#include "tests/fakes/recording_sink.h"

#include "libs/win/module.h"
#include "libs/win/sync.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/common/device.h"

// Hands the call to the tapped sink, if there is one.
#define PASS_ON(name, ...) \
    if (state.tapped) return FIND_EXPORT(state.tapped, name)(__VA_ARGS__)

namespace {

RecordingSink state;
// The host is given pointers into these two vectors, which change only when the sink is opened.
std::vector<ImageFormatStruct> formats;
std::vector<uint8_t> buffer;
bool running = false;

}  // namespace

CORVEL_EXPORT RecordingSink* RecordingSinkState() {
    return &state;
}

CORVEL_EXPORT int AVFILE_QueryInterfaceSink(InterfaceInfoStruct* info) {
    return plugin::Describe({kRecordingSinkId, kRecordingSinkId, "Recording sink", 0, Capability::kVideo},
                            info);
}

CORVEL_EXPORT int AVFILE_OpenSink(void** handle, OpenSinkStruct* request) {
    state.calls += 'O';
    state.window = request->Window;
    PASS_ON(AVFILE_OpenSink, handle, request);
    const ImageFormatStruct& program = *request->ProgramFormat;
    formats.clear();
    for (const char* guid : state.formats)
        formats.push_back(MakeImageFormat(guid, program.Width, program.Height, state.formatFlags));
    buffer.resize(static_cast<size_t>(program.Width) * program.Height * 4);
    *handle = &state;
    // Opening fails when no format is offered.
    return request->OfferedFormats->ImageFormatCount > 0;
}

CORVEL_EXPORT int AVFILE_GetSinkInfo(void* handle, SinkInfoStruct* info) {
    PASS_ON(AVFILE_GetSinkInfo, handle, info);
    *info = {.Flags = state.flags,
             .BufferCount = 1,
             .ImageFormats = formats.data(),
             .ImageFormatCount = static_cast<int32_t>(formats.size()),
             .DisplayCapabilities = state.displayCapabilities};
    return 1;
}

CORVEL_EXPORT int AVFILE_QueueSink(void* handle) {
    state.calls += 'Q';
    PASS_ON(AVFILE_QueueSink, handle);
    // Refuses to queue until at least one frame has come.
    return !state.frames.empty();
}

CORVEL_EXPORT int AVFILE_StartSink(void* handle) {
    state.calls += 'G';
    // Taken before the tapped sink starts, so frames that come during its start already have a
    // time.
    state.startUs = win::NowUs();
    running = true;
    PASS_ON(AVFILE_StartSink, handle);
    return 1;
}

CORVEL_EXPORT int AVFILE_StopSink(void* handle) {
    state.calls += 'X';
    running = false;
    PASS_ON(AVFILE_StopSink, handle);
    return 1;
}

CORVEL_EXPORT int AVFILE_SinkGetEmptyBuffer(void* handle, SinkBufferStruct* frame) {
    PASS_ON(AVFILE_SinkGetEmptyBuffer, handle, frame);
    frame->Buffer = buffer.data();
    frame->BufferSize = static_cast<uint32_t>(buffer.size());
    return 1;
}

CORVEL_EXPORT int AVFILE_SinkAddFullBuffer(void* handle, SinkBufferStruct* frame) {
    state.frames.push_back({*frame, running ? win::NowUs() - state.startUs : 0, {}});
    PASS_ON(AVFILE_SinkAddFullBuffer, handle, frame);
    // The one buffer is used again for the next frame, so its pixels are copied now. The image
    // must not be larger than the buffer sized at opening.
    state.frames.back().pixels.assign(buffer.begin(), buffer.begin() + frame->Format.ImageSize);
    // Counted last, when the frame's record and pixels are in place.
    if (state.arrivals) ++*state.arrivals;
    return 1;
}

CORVEL_EXPORT int AVFILE_CloseSink(void* handle) {
    state.calls += 'C';
    PASS_ON(AVFILE_CloseSink, handle);
    return 1;
}
