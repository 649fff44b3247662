// What the media engine asks of the bins, the monitors and the VU meter.
#include <bit>
#include <utility>

#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/cursor_picture.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/monitors/vu_meter.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

void TellVuMeter(UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage returns after the meter has handled the message. Without a meter window the
    // message is dropped.
    if (VuMeterWindow) SendMessageA(VuMeterWindow, message, wParam, lParam);
}

void TellVuMeter(UINT message, std::array<float, 2> values) {
    // The bits of the floats travel, not their rounded values: 1.0f goes as 0x3F800000. The
    // receiver has to turn the low 32 bits back into a float.
    TellVuMeter(message, std::bit_cast<uint32_t>(values[0]), std::bit_cast<int32_t>(values[1]));
}

}  // namespace

void hooks::ShowInMonitor(EffectMonitor monitor, const ImageFormatStruct& format, const void* pixels,
                          const std::string& title) {
    // Every monitor other than the two sources counts as the result monitor.
    const unsigned kind = monitor == EffectMonitor::Source1   ? kMonitorSource1
                          : monitor == EffectMonitor::Source2 ? kMonitorSource2
                                                              : kMonitorResult;
    if (const HWND window = FindMonitorByKind(kind)) StoreFrameInMonitors(window, format, pixels, title);
}

HWND hooks::PlaybackMonitor() {
    // The qualification matters: the bare name would find this hook itself and recurse without
    // end.
    return corvel::PlaybackMonitor();
}

void hooks::NoteDevicePicture() {
    corvel::NoteDevicePicture();
}

void hooks::RepaintEffectMonitors() {
    // This only queues the work; the repaint worker paints later on its own thread.
    RequestMonitorRepaint(kMonitorResult | kMonitorSources);
}

void hooks::PreviewAtPosition(int ms) {
    corvel::PreviewAtPosition(ms, ScrubA_V, false);
}

void hooks::ShowCursorPictureSoon() {
    // ProgramChanged marks the shown picture as stale, so it is drawn anew even if the cursor has
    // not left its frame.
    corvel::ShowCursorPictureSoon(CursorChange::ProgramChanged);
}

void hooks::RepaintBinRow(const ItemStruct* item) {
    corvel::RepaintBinRow(item);
}

void hooks::FocusFrontmostBin() {
    // With no bin open the focus stays where it is.
    if (const BinWindowRecord* bin = FrontmostBinWindow()) SetFocus(bin->window);
}

void hooks::ResetVuMeter() {
    TellVuMeter(kVuReset, 0, 0);
}

void hooks::ShowVuLevels(std::array<float, 2> levels, std::array<float, 2> peaks) {
    TellVuMeter(kVuSetLevels, levels);
    TellVuMeter(kVuSetPeaks, peaks);
}

void hooks::SetVuScale(bool stereo, const float* table) {
    TellVuMeter(kVuSetStereo, 0, stereo);
    // The address itself is sent, so the table must remain valid for as long as the meter reads
    // from it.
    TellVuMeter(kVuSetTable, 0, reinterpret_cast<LPARAM>(table));
}

}  // namespace corvel
