/*
 * Carries the sink's settings between three forms: the SinkSettings record, a fixed block attached
 * to a format, and the ini file. SettingsOf and SettingsBlock are mirror images and have to change
 * together, as do LoadSinkSettings and SaveSinkSettings with their keys. Loading also fits the
 * stored choice to what the displays can do and to whether DV output was given up in this run.
 */
#include "plugins/dv/dvoutput/sink_settings.h"

#include <algorithm>
#include <cstring>

#include "callback/include/ini.h"
#include "libs/media/bytes.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/dvoutput/display_table.h"

namespace dv {
namespace {

// Four 32-bit values, four single bytes and one more 32-bit value: 16 + 4 + 4.
constexpr size_t kBlockSize = 24;
constexpr char kSection[] = "DDRAWSINK";

// Kept in memory only, so the stored choice counts again in the next run.
bool dvOutputGivenUp = false;

}  // namespace

// Extra data of another size is taken for something else and gives no settings.
std::optional<SinkSettings> SettingsOf(const ImageFormatStruct& format) {
    if (ExtraBytes(format).size() != kBlockSize) return std::nullopt;
    media::ByteReader block(ExtraBytes(format));
    SinkSettings settings;
    settings.display = block.I32();
    settings.fullscreen = block.I32();
    settings.method = static_cast<DisplayMethod>(block.I32());
    settings.resolution = block.U32();
    settings.forceRender = block.U8();
    // The byte is read before kHasDvSink is tested; the other way round, a build without the DV
    // sink would skip the read and shift every later field.
    settings.dvOutputOn = block.U8() && kHasDvSink;
    settings.dvPreviewVga = block.U8();
    block.Skip(1);
    settings.dvPort = block.I32();
    return settings;
}

namespace {

media::ByteWriter SettingsBlock(const SinkSettings& settings) {
    media::ByteWriter block;
    block.I32(settings.display);
    block.I32(settings.fullscreen);
    block.I32(static_cast<int32_t>(settings.method));
    block.U32(settings.resolution);
    // The closing false fills the byte that SettingsOf skips.
    for (const bool flag : {settings.forceRender, settings.dvOutputOn, settings.dvPreviewVga, false})
        block.U8(flag);
    block.I32(settings.dvPort);
    return block;
}

}  // namespace

void AttachSettings(ImageFormatStruct& format, const SinkSettings& settings) {
    AttachExtra(format, SettingsBlock(settings).View());
}

// Writes over the block the format already has, leaving its pointer and size alone, where
// AttachSettings attaches a block.
bool StoreSettings(ImageFormatStruct& format, const SinkSettings& settings) {
    if (ExtraBytes(format).size() != kBlockSize) return false;
    const media::ByteWriter block = SettingsBlock(settings);
    std::memcpy(format.ExtraData, block.View().data(), kBlockSize);
    return true;
}

DisplayMethod WorkingMethod(const SinkSettings& settings) {
    const DisplayDevice display = GetDisplayDeviceTable().Row(settings.display);
    DisplayMethod method = settings.method;
    // The order lets one choice fall twice: with neither blit nor overlay working, Blit becomes
    // Overlay here and Gdi on the next line.
    if (method == DisplayMethod::Blit && !display.blitWorks) method = DisplayMethod::Overlay;
    if (method == DisplayMethod::Overlay && !display.overlayWorks) method = DisplayMethod::Gdi;
    return method;
}

SinkSettings LoadSinkSettings() {
    const DisplayDeviceTable& table = GetDisplayDeviceTable();
    const Ini ini = OpenIni();
    SinkSettings settings;
    // Three displays allow 0 to 2; the outer max keeps the range at 0 to 0 when the table is
    // empty.
    settings.display = ini->GetInt(kSection, "PlaybackDisp", 0, 0, std::max(table.Count() - 1, 0));
    settings.fullscreen = ini->GetInt(kSection, "Fullscreen", 0, 0, 1);
    constexpr int kBlit = static_cast<int>(DisplayMethod::Blit);
    settings.method = static_cast<DisplayMethod>(ini->GetInt(kSection, "CurUsage", kBlit, 0, kBlit));
    settings.resolution = ini->GetInt(kSection, "PlaybackRes", 0);
    settings.forceRender = ini->GetBool(kSection, "ForceRender", false);
    settings.dvPreviewVga = ini->GetBool(kSection, "DV Preview VGA", true);
    TakeStoredDvChoice(settings);

    // Needs dvOutputOn from the call above. While DV output is on, the stored method is kept as it
    // is.
    if (!settings.dvOutputOn) settings.method = WorkingMethod(settings);
    return settings;
}

void TakeStoredDvChoice(SinkSettings& settings) {
    const Ini ini = OpenIni();
    // Giving up masks the stored choice without changing the ini file, and ChooseDvOutputAgain
    // lifts the mask.
    settings.dvOutputOn = ini->GetBool(kSection, "DV Output On", true) && kHasDvSink && !dvOutputGivenUp;
    settings.dvPort = ini->GetInt(kSection, "DV Port", 0);
}

void GiveUpDvOutputForThisRun() {
    dvOutputGivenUp = true;
}

void ChooseDvOutputAgain() {
    dvOutputGivenUp = false;
}

void SaveSinkSettings(const SinkSettings& settings) {
    const Ini ini = OpenIni();
    ini->BeginBatch();
    ini->SetInt(kSection, "PlaybackDisp", settings.display);
    ini->SetInt(kSection, "Fullscreen", settings.fullscreen);
    ini->SetInt(kSection, "CurUsage", static_cast<int>(settings.method));
    ini->SetUInt(kSection, "PlaybackRes", settings.resolution);
    ini->SetBool(kSection, "ForceRender", settings.forceRender);
    ini->SetBool(kSection, "DV Output On", settings.dvOutputOn);
    ini->SetBool(kSection, "DV Preview VGA", settings.dvPreviewVga);
    ini->SetInt(kSection, "DV Port", settings.dvPort);
    ini->EndBatch();
}

}  // namespace dv
