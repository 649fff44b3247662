// Every sink that it opens blits, whatever its settings say, so that playback can be measured on the display
// that DirectDraw would give; its other sink exports are the output plug-in's own.
#include <atomic>

#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/dvoutput/preview_sink.h"
#include "tests/fakes/memory_blit_sink.h"
#include "tests/fakes/memory_display.h"

using dv::CSinkBase;

namespace {

std::atomic<int64_t> blits = 0;

}  // namespace

CORVEL_EXPORT int64_t MemoryBlitCount() {
    return blits;
}

CORVEL_EXPORT int AVFILE_OpenSink(void** handle, OpenSinkStruct* request) {
    static test::MemoryDisplay& display =
        *new test::MemoryDisplay{.onBlit = [] { ++blits; }, .keepsShown = false};
    return CSinkBase::HandOut(handle, [&]() -> std::unique_ptr<CSinkBase> {
        if (!IsWhole(request)) return nullptr;
        dv::SinkSettings settings = dv::SettingsOf(*request->OutputFormat).value_or(dv::SinkSettings{});
        settings.method = dv::DisplayMethod::Blit;
        OwnedImageFormat output = *request->OutputFormat;
        if (!dv::StoreSettings(output, settings)) dv::AttachSettings(output, settings);
        OpenSinkStruct blitting = *request;
        blitting.OutputFormat = &output;
        auto sink = dv::CDDrawSink::Open(blitting, display.Opener());
        request->ReadyEvent = blitting.ReadyEvent;
        return sink;
    });
}
