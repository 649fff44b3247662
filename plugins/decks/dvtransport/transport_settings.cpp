/*
 * Moves the deck's settings between a TransportSettings and the ini file, key by key; Read and
 * Write must keep the same key names, and the defaults passed in Read match the member
 * initializers.
 */
#include "plugins/decks/dvtransport/transport_settings.h"

#include <algorithm>

#include "callback/include/ini.h"
#include "libs/win/module.h"

namespace dvtransport {

void TransportSettings::Read(int lastDevice) {
    const Ini ini = OpenIni();
    prerollFrames = ini->GetInt(kSection, "Preroll", 90);
    pauseDelayMs = ini->GetInt(kSection, "Pause Delay", 1500);
    recordDelayMs = ini->GetInt(kSection, "Record Delay", 6000);
    jogDelayMs = ini->GetInt(kSection, "Jog Delay", 500);
    hardwareSeek = ini->GetBool(kSection, "Use Hardware Seek", false);
    // Only the upper end is limited here: a stored 3 with a last index of 1 gives 1, and a last
    // index of -1 gives -1, which Write stores as 0.
    currentPort = std::min(ini->GetInt(kSection, "Current DV Port", 0), lastDevice);
    skinName = ini->GetString(kSection, "Skin Name", (win::ModuleFolder() + "Skins\\DV.skn").c_str());
}

void TransportSettings::Write() const {
    const Ini ini = OpenIni();
    ini->BeginBatch();
    ini->SetInt(kSection, "Preroll", prerollFrames);
    ini->SetInt(kSection, "Pause Delay", pauseDelayMs);
    ini->SetInt(kSection, "Record Delay", recordDelayMs);
    ini->SetInt(kSection, "Jog Delay", jogDelayMs);
    ini->SetBool(kSection, "Use Hardware Seek", hardwareSeek);
    ini->SetInt(kSection, "Current DV Port", std::max(currentPort, 0));
    ini->SetString(kSection, "Skin Name", skinName.c_str());
    ini->EndBatch();
}

SettingsObject::SettingsObject() {
    // The list is filled first, because Read limits the port to its last index.
    devices.Enumerate();
    settings.Read(devices.LastIndex());
}

}  // namespace dvtransport
