// The deck interface of a 9-pin deck. One copy of this file stands for one model: its name is the model's.
#include <cstring>
#include <memory>

#include "callback/include/editor_link.h"
#include "libs/media/path.h"
#include "libs/win/module.h"
#include "plugins/common/device.h"
#include "plugins/decks/serialdeck/deck_messages.h"
#include "plugins/decks/serialdeck/settings_dialog.h"

namespace serialdeck {
namespace {

// The name under which the module stands for no model; AVFILE_QueryInterfaceDec then offers no
// deck.
constexpr char kShippedName[] = "serialdeck.vxf";

// Process-wide, as the tape window expects: one deck at a time. The settings live as long as the module.
SerialDeckSettings Settings;
// Doubles as the only valid handle: the address given out by AVFILE_OpenDec is compared with it,
// and it is null while no deck is open.
SerialDeck* OpenDeck = nullptr;
DeckReopenCallback* Reopen = nullptr;

// Records are checked to their exact size, and the user is told of a mismatch.
template <typename Record>
bool IsExact(const Record* record, uint32_t size = sizeof(Record)) {
    // Size is read only after the null check. `size` is for records whose declared size is not
    // that of the type, as in AVFILE_QueryInterfaceDec.
    if (record && record->Size == size) return true;
    ShowDeckMessage(record ? Text::WrongHeaderVersion : Text::NullAddress);
    return false;
}

SerialDeck* DeckOf(void* handle) {
    // The handle is compared and never followed, so one from a closed deck is refused without
    // touching its memory. The null test makes a null handle give the message even when no deck is
    // open.
    if (handle && handle == OpenDeck) return OpenDeck;
    ShowDeckMessage(Text::NullAddress);
    return nullptr;
}

bool HasCallback(DeckStatusCallback* callback) {
    if (callback) return true;
    ShowDeckMessage(Text::NullAddress);
    return false;
}

// Checks a command record and hands it to the deck.
template <typename Record, typename Before>
int QueueCommand(void* handle, Record* record, uint32_t code, bool needsHandle, bool abortRunning,
                 Before before) {
    // The checks run from handle to record to callback, and the first that fails decides the
    // message. Acceptance means that the command was passed to Queue, not that the deck has
    // carried it out.
    return plugin::Guarded([&] {
        if (needsHandle && !DeckOf(handle)) return kDeckRefused;
        if (!IsExact(record) || !HasCallback(record->Callback)) return kDeckRefused;
        // Without needsHandle the handle is ignored and the command goes to whichever deck is
        // open; with none open it is refused without a message.
        SerialDeck* deck = OpenDeck;
        if (!deck) return kDeckRefused;
        // Runs once every check has passed and before Queue, so a refused command changes neither
        // the record nor the deck, and the queued one sees the change.
        before(*deck);
        deck->Queue({code, record, record->Callback, record->TimeoutMs}, abortRunning);
        return kDeckAccepted;
    });
}

template <typename Record>
int QueueCommand(void* handle, Record* record, uint32_t code, bool needsHandle, bool abortRunning = false) {
    return QueueCommand(handle, record, code, needsHandle, abortRunning, [](SerialDeck&) {});
}

uint8_t TracksOf(const DeckEventEntry* events) {
    uint8_t tracks = ninepin::Track::kAlways;
    if (!events) return tracks;
    // Entries come in pairs, and a track counts only when both codes of its pair are nonzero. A
    // list that is not null therefore needs six entries: codes in 0, 1 and 2 alone enable video
    // but not the first audio track.
    const auto enabled = [&](int pair) { return events[2 * pair].Code && events[2 * pair + 1].Code; };
    if (enabled(0)) tracks |= ninepin::Track::kVideo;
    if (enabled(1)) tracks |= ninepin::Track::kAudio1;
    if (enabled(2)) tracks |= ninepin::Track::kAudio2;
    return tracks;
}

}  // namespace
}  // namespace serialdeck

using namespace serialdeck;

CORVEL_EXPORT int AVFILE_QueryInterfaceDec(InterfaceInfoStruct* info) {
    if (!IsExact(info, kDeckInterfaceInfoSize)) return kDeckRefused;
    return plugin::Guarded([&] {
        if (SkinsModule* skins = CreateSkinsModule()) DestroySkinsModule(skins);
        // Only the file name counts, in either case of letters. A renamed copy goes on to
        // ReadIdentity under its model's name.
        if (_stricmp(std::string(media::FileNameOf(win::ModulePath(win::ThisModule()))).c_str(),
                     kShippedName) == 0) {
            return kDeckNone;
        }
        return ReadIdentity(ModelName(), *info, Settings) ? kDeckAccepted : kDeckNone;
    });
}

CORVEL_EXPORT int AVFILE_SetDecSettings(SetDecSettingsStruct* request) {
    if (!IsExact(request)) return kDeckRefused;
    return plugin::Guarded([&] {
        if (request->Flags & DecSettingsFlag::kShowDialog) {
            const auto model = ReadModelFile(ModelName());
            // An open deck's own record comes first, then the model file; if that cannot be read,
            // the dialog still runs with an empty record.
            const DeckModelRecord record = OpenDeck ? OpenDeck->Model().record
                                           : model  ? model->record
                                                    : DeckModelRecord{};
            RunSettingsDialog(ModelName(), record, Settings, OpenDeck);
            // The dialog works on the shared Settings, so an open deck has to be told that its
            // time source may have changed.
            if (OpenDeck) OpenDeck->TimeSourceChanged();
        }
        // Each caller gets the address of the same module-wide object, not a copy.
        request->Settings = &Settings;
        request->SettingsSize = sizeof Settings;
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_ReleaseDecSettings(SetDecSettingsStruct* request) {
    return IsExact(request) ? kDeckAccepted : kDeckRefused;  // the settings live as long as the module
}

CORVEL_EXPORT int AVFILE_OpenDec(void** handle, OpenDecStruct* request) {
    if (!handle || !request) return kDeckNone;
    return plugin::Guarded([&] {
        *handle = nullptr;
        // Read before the old deck is deleted: if the model file fails, that deck stays open,
        // though the caller's handle is already null.
        const auto model = ReadModelFile(ModelName());
        if (!model) return kDeckNone;
        // OpenDeck is null before the old deck is destroyed, and stays so if a later step throws;
        // no deleted deck is left behind as a valid handle.
        delete std::exchange(OpenDeck, nullptr);
        // Must come before the deck is built, which is given these settings.
        ReadOpenSettings(ModelName(), model->record, Settings);
        // Filled in here rather than checked, unlike the Size of the command records.
        request->Size = sizeof(OpenDecStruct);
        Reopen = request->Reopen;
        OpenDeck = new SerialDeck(*model, Settings);
        OpenDeck->Connect();
        *handle = OpenDeck;
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_CloseDec(void* handle) {
    if (!DeckOf(handle)) return kDeckRefused;
    // From here on the handle is refused, so anything that needs it, such as
    // AVFILE_ReleaseGetDecInfo, has to be called first.
    delete std::exchange(OpenDeck, nullptr);
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_GetDecInfo(void* handle, GetDecInfoStruct* info) {
    SerialDeck* deck = DeckOf(handle);
    if (!deck || !info) return kDeckRefused;
    return plugin::Guarded([&] {
        const ModelFile& model = deck->Model();
        // Set for the caller; AVFILE_ReleaseGetDecInfo later checks this size before it frees the
        // tables.
        info->Size = sizeof(GetDecInfoStruct);
        info->Reserved = 0;
        info->VideoChannels = model.record.VideoChannels;
        info->AudioChannels = model.record.AudioChannels;
        // Owned here until everything is allocated: if a later allocation throws, the tables are
        // freed and the record has not received their addresses.
        auto shuttle = std::make_unique<char*[]>(kMostShuttleSpeeds);
        auto wind = std::make_unique<char*[]>(kMostWindSpeeds);
        for (int i = 0; i < kMostShuttleSpeeds; ++i)
            shuttle[i] = const_cast<char*>(model.shuttleNames[i].data());
        // The tables hold addresses of the model's own names, not copies, so releasing them frees
        // the arrays only. Every slot is filled, whatever the counts say.
        for (int i = 0; i < kMostWindSpeeds; ++i) wind[i] = const_cast<char*>(model.windNames[i].data());
        info->ShuttleCount = model.record.ShuttleCount;
        info->WindCount = model.record.WindCount;
        // The last allocation, made before the tables are let go.
        info->Format = new DecFormatStruct(model.record.Format);
        info->ShuttleNames = shuttle.release();
        info->WindNames = wind.release();
        info->Version = 2;
        info->Capabilities = DeckControl::kAll;
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_ReleaseGetDecInfo(void* handle, GetDecInfoStruct* info) {
    if (!DeckOf(handle) || !IsExact(info)) return kDeckRefused;
    // Each pointer is nulled as it is freed, so a second release deletes null, which does nothing.
    delete[] std::exchange(info->ShuttleNames, nullptr);
    delete[] std::exchange(info->WindNames, nullptr);
    delete std::exchange(info->Format, nullptr);
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_GetTimecodeNow(void* handle, GetTimecodeNowStruct* request) {
    if (!IsExact(request)) return kDeckRefused;
    SerialDeck* deck = OpenDeck;
    // Compared directly instead of through DeckOf, so a wrong handle is refused without a message
    // box.
    if (!deck || handle != deck) return kDeckRefused;
    request->Position = deck->Position();
    // Format is optional here, and only its drop-frame flag is written.
    if (request->Format) request->Format->DropFrame = deck->DropFrame();
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_PlayFromDec(void* handle, PlayFromDecStruct* request) {
    // Starts earlier by the model's delay: with a Start of 1000 and a PlayDelay of 5 the deck gets
    // 995. The caller's own record is changed and keeps the earlier Start.
    return QueueCommand(handle, request, DeckCommandCode::kPlay, true, false,
                        [&](SerialDeck& deck) { request->Start -= deck.Model().record.PlayDelay; });
}

CORVEL_EXPORT int AVFILE_RecordToDec(void* handle, RecordToDecStruct* request) {
    // The tracks are set on the deck before the record command is queued, since the command must
    // find them in place.
    return QueueCommand(handle, request, DeckCommandCode::kRecord, true, false,
                        [&](SerialDeck& deck) { deck.SetTracks(TracksOf(request->Events)); });
}

CORVEL_EXPORT int AVFILE_Jog(void* handle, JogStruct* request) {
    // Like shuttle, eject, goto and kill, accepted with any handle as long as a deck is open.
    return QueueCommand(handle, request, DeckCommandCode::kJog, false);
}

CORVEL_EXPORT int AVFILE_Shuttle(void* handle, ShuttleStruct* request) {
    return QueueCommand(handle, request, DeckCommandCode::kShuttle, false);
}

CORVEL_EXPORT int AVFILE_FastForward(void* handle, FastForwardStruct* request) {
    return QueueCommand(handle, request, DeckCommandCode::kWind, true);
}

CORVEL_EXPORT int AVFILE_Eject(void* handle, EjectStruct* request) {
    return QueueCommand(handle, request, DeckCommandCode::kEject, false);
}

CORVEL_EXPORT int AVFILE_Goto(void* handle, GotoStruct* request) {
    return QueueCommand(handle, request, DeckCommandCode::kGoto, false);
}

CORVEL_EXPORT int AVFILE_Kill(void* handle, KillStruct* request) {
    // Asks Queue to abort what runs, and clears the track selection first, so the next record has
    // to set its tracks again.
    return QueueCommand(handle, request, DeckCommandCode::kKill, false, true,
                        [](SerialDeck& deck) { deck.SetTracks(0); });
}

CORVEL_EXPORT int AVFILE_Stop(void* handle, StopStruct* request) {
    // Aborts as kill does, but needs the valid handle and leaves the track selection as it is.
    return QueueCommand(handle, request, DeckCommandCode::kStop, true, true);
}
