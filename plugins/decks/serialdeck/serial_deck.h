// One 9-pin deck: a command thread that runs each command of the deck interface as blocks on the line, timed
// against the position that the deck reports.
#pragma once

#include <atomic>
#include <vector>

#include "libs/win/sync.h"
#include "plugins/decks/serialdeck/exchange.h"
#include "plugins/decks/serialdeck/model_files.h"

namespace serialdeck {

// A command as the thread takes it. The record stays the caller's.
struct Command {
    uint32_t code = 0;
    void* record = nullptr;
    DeckStatusCallback* callback = nullptr;
    uint32_t timeoutMs = 0;
};

inline constexpr uint32_t kTimerModeCode = 10;  // our own, after the settings change

class SerialDeck : win::Pinned {
public:
    // `settings` outlives the deck.
    SerialDeck(const ModelFile& model, SerialDeckSettings& settings);
    // Aborts what runs and joins every thread before the line closes.
    ~SerialDeck();

    const ModelFile& Model() const { return model_; }

    // Opens the settings' port, or the others in turn; tells the user when none opens.
    bool Connect();
    // For the settings dialog: the port changed.
    bool Reconnect(int portIndex);

    // Hands the command to the thread. One that waits there unstarted is replaced and reported as not sent.
    // `abortRunning` ends what runs first, as Stop and Kill do.
    void Queue(const Command& command, bool abortRunning = false);
    void SetTracks(uint8_t tracks) { tracks_ = tracks; }
    void TimeSourceChanged();

    int Position() const { return exchange_.Position(); }
    bool DropFrame() const { return exchange_.DropFrame(); }

private:
    void CommandLoop();
    void Run(const Command& command);
    void Report(const Command& command, uint32_t status, uint32_t value = 0) const;
    void CallEntries(const DeckEventEntry* events, std::initializer_list<int> indexes) const;
    // Hands the block, reporting status 4 when it cannot.
    bool HandOrReport(const Command& command, const ninepin::Block& block);
    void AwaitAndReport(const Command& command);

    void Play(const Command& command);
    void Wind(const Command& command);
    void Stop(const Command& command);
    void Kill(const Command& command);
    void Record(const Command& command);
    void Jog(const Command& command);
    void Shuttle(const Command& command);

    // False when aborted or when a step could not be handed.
    bool GoTo(int target);
    bool MachineSeek(int target);
    bool SoftwareSeek(int target);
    bool SeekStep(const ninepin::Block& block, int until, Direction direction);
    void StopTape();

    ModelFile model_;
    SerialDeckSettings& settings_;
    int framesPerSecond_;
    int preroll_;
    int presetLead_;
    bool softwareSeek_;
    Exchange exchange_;
    std::atomic<uint8_t> tracks_ = 0;
    bool lastHandFailed_ = false;  // the command thread's

    win::Lock slotLock_;
    win::Condition slotChanged_;
    std::optional<Command> slot_;
    std::vector<Command> replaced_;
    bool quit_ = false;
    win::Thread thread_;
};

ExchangeSettings ExchangeSettingsOf(const DeckModelRecord& deck, const SerialDeckSettings& settings);
uint8_t TimeSenseSource(int ltcSetting);

}  // namespace serialdeck
