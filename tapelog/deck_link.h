// The deck plug-in of a tape job: finding the plug-ins beside the library, opening one, the gate through
// which the tape window's requests reach it, and the poll that keeps the timecode display current.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "libs/win/handle.h"
#include "libs/win/sync.h"
#include "pluginhost/include/deck.h"

namespace tape {

struct DeckPlugin {
    std::string id;
    std::string iid;
    std::string name;
    int priority = 0;
    std::string path;
};

// Every .vxf file of the folder that offers a deck, in the order the folder lists them.
std::vector<DeckPlugin> ScanDeckPlugins(const std::string& folder);

// What a failed command is called in the message about it; empty for codes that name none.
const char* DeckCommandName(uint32_t code);

class DeckLink {
public:
    DeckLink();
    DeckLink(const DeckLink&) = delete;
    DeckLink& operator=(const DeckLink&) = delete;
    ~DeckLink();

    // The plug-in whose DeviceID is `model`, else the first whose settings load. Message 38 without one.
    void Choose(const std::string& model);
    void Use(const std::string& path) { path_ = path; }
    const std::string& Path() const { return path_; }

    // Each answers whether it worked, showing its own message when not.
    bool LoadSettings();
    bool Open();  // binds the exports and opens the deck with the loaded settings
    bool ReadInfo();
    bool Query();

    // Replaces missing speed names by one-entry lists "Error": message 154, and the deck is unavailable.
    // False when it had to.
    bool CheckSpeedNames();

    // The request gate: a request while another one runs is dropped, but for a goto or stop during a
    // preview or goto and a stop during a run. Answers 1.
    int Request(int request);
    // Sends at once. Answers 1.
    int Dispatch(int request);

    // For the runs, past the gate.
    void StopDeck();
    void KillDeck();
    // 1, or 666 when the deck refuses.
    int PlayFromStartFrame();
    void EjectTape();

    void StartPoll();
    void StopPoll();

    bool Substituted() const { return substituted_; }
    bool Loaded() const { return module_.Get() != nullptr; }
    bool IsOpen() const { return handle_ != nullptr; }
    uint32_t Capabilities() const { return info.Capabilities; }
    int ShuttleCount() const { return static_cast<int>(info.ShuttleCount); }
    int MiddleSpeed() const { return (ShuttleCount() - 1) / 2; }
    std::string ShuttleName(int index) const;
    std::string WindName(int index) const;
    // What the shuttle label reads while the tape stands: the middle speed's name, or "ERR" without speeds.
    std::string RestingShuttleName() const { return ShuttleCount() ? ShuttleName(MiddleSpeed()) : "ERR"; }

    InterfaceInfoStruct interfaceInfo{};
    OpenDecStruct open;
    SetDecSettingsStruct settings;
    GetDecInfoStruct info;
    PlayFromDecStruct play;
    RecordToDecStruct record;
    GotoStruct go;
    JogStruct jog;
    ShuttleStruct shuttle;
    FastForwardStruct wind;
    EjectStruct eject;
    KillStruct kill;
    StopStruct stop;
    std::array<DeckEventEntry, kDeckEventCount> events{};
    std::vector<DeckPlugin> plugins;

    // Held by the poll around each call, and by whoever closes, switches or reopens the deck.
    win::Mutex deckLock;
    // Taken before deckLock by the deck's reopen request.
    win::Mutex reopenLock;

private:
    struct Exports;

    bool EnsureLoaded();
    void Unload();
    void PrefillRecords();
    void ShareFormat(DecFormatStruct* format);
    bool Refused(int result, bool missing);
    void CloseDeck(bool keepModule);
    // After a kill: the run and the preview end.
    void EndWhatRuns();
    void PollLoop();

    std::string path_;
    std::string modulePath_;
    win::Module module_;
    void* handle_ = nullptr;
    std::unique_ptr<Exports> exports_;
    GetDecInfoStruct deckInfo_;  // as the deck filled it, while `info` holds the substitutes
    bool substituted_ = false;
    GetTimecodeNowStruct pollTimecode_;
    GetTimecodeNowStruct commandTimecode_;
    win::Event quit_{win::Event::Mode::ManualReset};
    win::Thread poll_;
};

// Given to the deck in every record.
int DeckStatus(uint32_t code, int32_t positionLow, int32_t positionHigh, uint32_t value, uint32_t status);
void DeckReopen();

}  // namespace tape
