/*
 * Turns a deck model's two text files into the records that the rest of the plug-in works with.
 * ReadModelFile fills the deck record and speed names through one key table, which also serves to
 * write a missing file, so both directions use the same keys. ReadIdentity then supplies the
 * device's identity and part of the live settings. ReadOpenSettings fills the remainder and needs
 * the deck record first, because two of its fallbacks come from there. WriteSettings stores the
 * user's choices under the keys that these readers look up.
 */
#include "plugins/decks/serialdeck/model_files.h"

#include <cstdio>
#include <cstring>

#include "callback/include/ini.h"
#include "libs/media/path.h"
#include "libs/win/module.h"
#include "plugins/decks/serialdeck/deck_messages.h"

namespace serialdeck {
namespace {

constexpr char kModelSection[] = "Device DefOptions";
constexpr char kSettingsSection[] = "DeckControl";
constexpr char kUndefined[] = "Undefined (should not be selected)";
// Goes into a newly written model file only. An existing file that lacks the record delay key
// falls back to the record's own default, 11.
constexpr int kFreshRecordDelay = 4;

// Runs from fastest reverse to fastest forward with still at index 5, the same order as the speeds
// in ninepin::ShuttleBlock. Reordering one list alone would put the wrong name on a speed.
constexpr const char* kShuttleDefaults[kMostShuttleSpeeds] = {
    "-10 x", "-3 x", "-1 x", "-1/3 x", "-1/10 x", "0 x", "1/10 x", "1/3 x", "1 x", "3 x", "10 x"};
constexpr const char* kWindDefaults[kMostWindSpeeds] = {"REW", "0 x", "FF"};

struct Rate {
    uint32_t numerator;
    uint32_t denominator;
};
// Indexed by the record's System field, so the order is part of the file format. ReadModelFile
// checks the index before using it.
constexpr Rate kSystems[] = {{299700, 10000}, {25, 1}, {24000, 1001}};

// The keys of the model file, with the fields that they fill.
struct NumberKey {
    const char* key;
    int32_t DeckModelRecord::*field;
};
// The key texts, odd spellings included, are what existing model files contain. A corrected key
// would no longer match them, and the field would silently take its default.
constexpr NumberKey kNumberKeys[] = {
    {"Number of Audio Chanel:", &DeckModelRecord::AudioChannels},
    {"Number of FF speeds:", &DeckModelRecord::WindCount},
    {"Number of Shuttle speeds:", &DeckModelRecord::ShuttleCount},
    {"Number of Video Chanels:", &DeckModelRecord::VideoChannels},
    {"Number of Samples Play Delay:", &DeckModelRecord::PlayDelay},
    {"Number of Samples DecDevice Record Delay:", &DeckModelRecord::RecordDelay},
    {"Number of Dec formats:", &DeckModelRecord::FormatCount},
    {"Stop Mode:", &DeckModelRecord::StopMode},
    {"Search Mode:", &DeckModelRecord::SearchMode},
    {"System:", &DeckModelRecord::System},
    {"Play to Stop Delay:", &DeckModelRecord::PlayToStopDelay},
    {"Seek Speed Mode:", &DeckModelRecord::SeekSpeedMode},
};

// Numbers in the keys start at 1 while the arrays start at 0: index 0 of the shuttle names is
// stored under "Shuttle Speeds 1:".
std::string NameKey(const char* stem, int number) {
    return stem + std::to_string(number) + ":";
}

// Cuts text that is too long and still ends it with a zero, so a speed name keeps at most 9
// characters. `size` must not be 0, or no terminator is written.
void Copy(char* target, size_t size, const char* text) {
    std::snprintf(target, size, "%s", text);
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes every key that ReadModelFile looks up, with the values that a default-constructed record
// holds, except for the record delay.
void WriteDefaultModelFile(const std::string& model) {
    const Ini ini = OpenIni(ModelFilePath(model).c_str());
    ini->BeginBatch();
    const DeckModelRecord defaults;
    ini->SetString(kModelSection, "Model:", model.c_str());
    for (const NumberKey& number : kNumberKeys) {
        // Comparing member pointers singles out the one field whose written value differs from the
        // record's default.
        const bool isRecordDelay = number.field == &DeckModelRecord::RecordDelay;
        ini->SetString(kModelSection, number.key,
                       std::to_string(isRecordDelay ? kFreshRecordDelay : defaults.*number.field).c_str());
    }
    for (int i = 0; i < kMostShuttleSpeeds; ++i) {
        ini->SetString(kModelSection, NameKey("Shuttle Speeds ", i + 1).c_str(), kShuttleDefaults[i]);
    }
    for (int i = 0; i < kMostWindSpeeds; ++i) {
        ini->SetString(kModelSection, NameKey("FR Speeds ", i + 1).c_str(), kWindDefaults[i]);
    }
    ini->EndBatch();
}

}  // namespace

// The model is identified by the module's own file name: a plug-in file with the stem "X" reads
// "X.dat".
std::string ModelName() {
    return std::string(media::StemOf(win::ModulePath(win::ThisModule())));
}

std::string PluginFolder() {
    return win::ModuleFolder(win::ThisModule());
}

// No separator is added between folder and name, so PluginFolder has to end in one.
std::string ModelFilePath(const std::string& model) {
    return PluginFolder() + model + ".dat";
}

std::string SettingsFilePath(const std::string& model) {
    return PluginFolder() + "VLD_" + win::UserName() + "_" + model + ".ini";
}

// Integer division rounded up: 299700/10000 gives 309699 / 10000 = 30, and 24000/1001 gives 25000
// / 1001 = 24. A zero denominator is answered with 30 instead of being divided by.
int WholeFrameRate(const DecFormatStruct& format) {
    if (format.RateDenominator == 0) return 30;
    return static_cast<int>((format.RateNumerator + format.RateDenominator - 1) / format.RateDenominator);
}

// A missing file is written first and then read like any other, so its defaults pass through the
// same checks.
std::optional<ModelFile> ReadModelFile(const std::string& model) {
    if (!Exists(ModelFilePath(model))) {
        ShowDeckMessage(Text::NoDeckDataFile);
        WriteDefaultModelFile(model);
    }
    const Ini ini = OpenIni(ModelFilePath(model).c_str());
    ModelFile file;
    DeckModelRecord& record = file.record;
    Copy(record.Model, sizeof record.Model, ini->GetString(kModelSection, "Model:", ""));
    for (const NumberKey& number : kNumberKeys) {
        // The field's present value is the fallback, so a missing key leaves the default from the
        // record's declaration in place.
        record.*number.field = ini->GetInt(kModelSection, number.key, record.*number.field);
    }
    for (int i = 0; i < kMostShuttleSpeeds; ++i) {
        Copy(file.shuttleNames[i].data(), kSpeedNameLength,
             ini->GetString(kModelSection, NameKey("Shuttle Speeds ", i + 1).c_str(), kShuttleDefaults[i]));
    }
    for (int i = 0; i < kMostWindSpeeds; ++i) {
        Copy(file.windNames[i].data(), kSpeedNameLength,
             ini->GetString(kModelSection, NameKey("FR Speeds ", i + 1).c_str(), kWindDefaults[i]));
    }

    // Speed counts beyond the names that the deck gives out would send the caller past the lists' ends.
    const bool fits = record.ShuttleCount >= 0 && record.ShuttleCount <= kMostShuttleSpeeds &&
                      record.WindCount >= 0 && record.WindCount <= kMostWindSpeeds;
    // Must come before the table lookup below, since System indexes a table of three. Exactly two
    // formats are accepted.
    if (record.FormatCount != 2 || record.System < 0 || record.System > 2 || !fits) {
        MyMessageBox(Text::BadDeckDataFile, MyLoadString(Text::DeviceOptions), nullptr, 0);
        return std::nullopt;
    }
    // Only the rate depends on System; the format's other fields keep their initial values.
    record.Format.RateNumerator = kSystems[record.System].numerator;
    record.Format.RateDenominator = kSystems[record.System].denominator;
    return file;
}

// Fills the identity and those settings that need no deck record; Seek, EditDelay and
// SubframePlayDelay are left to ReadOpenSettings.
bool ReadIdentity(const std::string& model, InterfaceInfoStruct& info, SerialDeckSettings& settings) {
    const std::string path = SettingsFilePath(model);
    // Determined before the file is opened and written to, because the answer changes once it
    // exists.
    const bool fresh = !Exists(path);
    const Ini ini = OpenIni(path.c_str());
    if (fresh) {
        ini->BeginBatch();
        for (const char* key : {"DeviceName", "DeviceID", "DeviceIID"}) {
            ini->SetString(kSettingsSection, key, model.c_str());
        }
        ini->SetString(kSettingsSection, "Priority", "0");
        ini->EndBatch();
    }
    // A missing key yields the non-empty kUndefined text, so the test at the end turns down only
    // values that are present but empty.
    Copy(info.DeviceName, sizeof info.DeviceName, ini->GetString(kSettingsSection, "DeviceName", kUndefined));
    Copy(info.DeviceID, sizeof info.DeviceID, ini->GetString(kSettingsSection, "DeviceID", kUndefined));
    Copy(info.DeviceIID, sizeof info.DeviceIID, ini->GetString(kSettingsSection, "DeviceIID", kUndefined));
    info.Priority = ini->GetInt(kSettingsSection, "Priority", 0);
    settings.ComPort = ini->GetInt(kSettingsSection, "ComPort", 0, 0, 3);
    settings.LTC = ini->GetInt(kSettingsSection, "LTC", 0, 0, 2);
    settings.SubframeEditDelay = ini->GetInt(kSettingsSection, "SubframeEditDelay", 10, 0);
    settings.NegTime = ini->GetInt(kSettingsSection, "NegTime", 0);
    // The settings take their model name from the device name just read.
    Copy(settings.Model, sizeof settings.Model, info.DeviceName);
    return info.DeviceID[0] && info.DeviceName[0] && info.DeviceIID[0];
}

// The deck's own delays serve as defaults until the user's file holds values; the edit delay is
// bounded by 0 and 16 frames.
void ReadOpenSettings(const std::string& model, const DeckModelRecord& deck, SerialDeckSettings& settings) {
    const Ini ini = OpenIni(SettingsFilePath(model).c_str());
    settings.Seek = ini->GetInt(kSettingsSection, "Seek", 1);
    settings.EditDelay = ini->GetInt(kSettingsSection, "EditDelay", deck.RecordDelay, 0, kLongestEditDelay);
    settings.SubframePlayDelay = ini->GetInt(kSettingsSection, "SubframePlayDelay", deck.PlayDelay);
}

void WriteSettings(const std::string& model, const SerialDeckSettings& settings) {
    const Ini ini = OpenIni(SettingsFilePath(model).c_str());
    ini->BeginBatch();
    ini->SetString(kSettingsSection, "Model", settings.Model);
    ini->SetInt(kSettingsSection, "ComPort", settings.ComPort);
    ini->SetInt(kSettingsSection, "Seek", settings.Seek);
    ini->SetInt(kSettingsSection, "LTC", settings.LTC);
    ini->SetInt(kSettingsSection, "SubframeEditDelay", settings.SubframeEditDelay);
    ini->SetInt(kSettingsSection, "EditDelay", settings.EditDelay);
    ini->SetInt(kSettingsSection, "NegTime", settings.NegTime);
    ini->EndBatch();
}

}  // namespace serialdeck
