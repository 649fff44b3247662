#include "tapelog/deck_link.h"

#include <cmath>

#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "tapelog/clip_pane.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job.h"
#include "tapelog/tape_window.h"

namespace tape {
namespace {

constexpr DWORD kPollPeriodMs = 100;
constexpr UINT kDisplayTimeoutMs = 300;

// The placeholder lists of a deck that names no speeds.
char kErrorName[] = "Error";
char* kErrorList[] = {kErrorName};

// In a print job the first track of the clip decides which pair of event codes marks its in and out.
bool PrintEventReached(const TapeJob& job, uint32_t code) {
    const int tracks = job.printTracks;
    if (!tracks) return false;
    const uint32_t in = tracks & kPrintVideo    ? DeckCommandCode::kVideoIn
                        : tracks & kPrintAudio1 ? DeckCommandCode::kAudio1In
                                                : DeckCommandCode::kAudio2In;
    if (code != in && code != in + 1) return false;
    job.preview.Set();
    PostGotoText();
    return true;
}

int RoundedRate(const DecFormatStruct& format) {
    return static_cast<int>(std::lround(static_cast<double>(format.RateNumerator) / format.RateDenominator));
}

}  // namespace

struct DeckLink::Exports {
    explicit Exports(HMODULE module)
        : open(FIND_EXPORT(module, AVFILE_OpenDec)),
          releaseInfo(FIND_EXPORT(module, AVFILE_ReleaseGetDecInfo)),
          releaseSettings(FIND_EXPORT(module, AVFILE_ReleaseDecSettings)),
          play(FIND_EXPORT(module, AVFILE_PlayFromDec)),
          wind(FIND_EXPORT(module, AVFILE_FastForward)),
          kill(FIND_EXPORT(module, AVFILE_Kill)),
          stop(FIND_EXPORT(module, AVFILE_Stop)),
          record(FIND_EXPORT(module, AVFILE_RecordToDec)),
          eject(FIND_EXPORT(module, AVFILE_Eject)),
          settings(FIND_EXPORT(module, AVFILE_SetDecSettings)),
          go(FIND_EXPORT(module, AVFILE_Goto)),
          jog(FIND_EXPORT(module, AVFILE_Jog)),
          shuttle(FIND_EXPORT(module, AVFILE_Shuttle)),
          close(FIND_EXPORT(module, AVFILE_CloseDec)),
          timecode(FIND_EXPORT(module, AVFILE_GetTimecodeNow)),
          closeInterface(FIND_EXPORT(module, AVFILE_CloseInterfaceDec)),
          info(FIND_EXPORT(module, AVFILE_GetDecInfo)) {}

    bool Complete() const {
        return open && releaseInfo && releaseSettings && play && wind && kill && stop && record && eject &&
               settings && go && jog && shuttle && close && timecode;
    }

    decltype(AVFILE_OpenDec)* open;
    decltype(AVFILE_ReleaseGetDecInfo)* releaseInfo;
    decltype(AVFILE_ReleaseDecSettings)* releaseSettings;
    decltype(AVFILE_PlayFromDec)* play;
    decltype(AVFILE_FastForward)* wind;
    decltype(AVFILE_Kill)* kill;
    decltype(AVFILE_Stop)* stop;
    decltype(AVFILE_RecordToDec)* record;
    decltype(AVFILE_Eject)* eject;
    decltype(AVFILE_SetDecSettings)* settings;
    decltype(AVFILE_Goto)* go;
    decltype(AVFILE_Jog)* jog;
    decltype(AVFILE_Shuttle)* shuttle;
    decltype(AVFILE_CloseDec)* close;
    decltype(AVFILE_GetTimecodeNow)* timecode;
    decltype(AVFILE_CloseInterfaceDec)* closeInterface;
    decltype(AVFILE_GetDecInfo)* info;
};

std::vector<DeckPlugin> ScanDeckPlugins(const std::string& folder) {
    std::vector<DeckPlugin> plugins;
    WIN32_FIND_DATAA found{};
    const win::FindHandle search(FindFirstFileA((folder + "*.vxf").c_str(), &found));
    if (!search) return plugins;
    do {
        const std::string path = folder + found.cFileName;
        const win::Module module = win::LoadModule(path);
        const auto query = FIND_EXPORT(module.Get(), AVFILE_QueryInterfaceDec);
        if (!query) continue;
        InterfaceInfoStruct info{};
        info.Size = kDeckInterfaceInfoSize;
        if (!query(&info)) continue;
        plugins.push_back({std::string(media::FieldText(info.DeviceID)),
                           std::string(media::FieldText(info.DeviceIID)),
                           std::string(media::FieldText(info.DeviceName)), info.Priority, path});
    } while (FindNextFileA(search.Get(), &found));
    return plugins;
}

const char* DeckCommandName(uint32_t code) {
    switch (code) {
        case DeckCommandCode::kPlay: return "Play";
        case DeckCommandCode::kWind: return "FF/Rew";
        case DeckCommandCode::kStop: return "Stop";
        case DeckCommandCode::kKill: return "Kill";
        case DeckCommandCode::kRecord: return "Record";
        case DeckCommandCode::kEject: return "Eject tape";
        case DeckCommandCode::kGoto: return "Goto";
        case DeckCommandCode::kJog: return "Jog";
        case DeckCommandCode::kShuttle: return "Shuttle";
        case DeckCommandCode::kVideoIn: return "Item Forward";
        case DeckCommandCode::kVideoOut: return "Item Back";
        default: return "";
    }
}

DeckLink::DeckLink() {
    PrefillRecords();
}

DeckLink::~DeckLink() {
    StopPoll();
    CloseDeck(false);
}

void DeckLink::Choose(const std::string& model) {
    plugins = ScanDeckPlugins(win::ModuleFolder(win::ThisModule()));
    path_.clear();
    for (const DeckPlugin& plugin : plugins) {
        if (media::EqualNoCase(plugin.id, model)) {
            path_ = plugin.path;
            break;
        }
    }
    for (size_t i = 0; path_.empty() && i < plugins.size(); ++i) {
        path_ = plugins[i].path;
        if (!LoadSettings()) {
            Unload();
            path_.clear();
        }
    }
    if (path_.empty()) ShowTapeMessage(Text::TapeDeckSettingsMissing);
}

bool DeckLink::EnsureLoaded() {
    if (module_ && modulePath_ == path_) return true;
    Unload();
    if (path_.empty()) return false;
    module_ = win::LoadModule(path_);
    modulePath_ = path_;
    return static_cast<bool>(module_);
}

void DeckLink::Unload() {
    exports_.reset();
    module_.Reset();
    modulePath_.clear();
}

bool DeckLink::LoadSettings() {
    if (!EnsureLoaded()) return false;
    settings = {};
    settings.Window = Job ? &Job->timecodeDisplay : nullptr;
    const auto load = FIND_EXPORT(module_.Get(), AVFILE_SetDecSettings);
    const int result = load ? load(&settings) : kDeckNone;
    if (result == kDeckNone || result == kDeckRefused) {
        ShowTapeMessage(Text::TapeCannotConnect);
        return false;
    }
    open.Settings = settings.Settings;
    open.SettingsSize = settings.SettingsSize;
    return true;
}

void DeckLink::PrefillRecords() {
    const auto prefill = [](auto& record) {
        record.TimeoutMs = kDeckTimeoutMs;
        record.Callback = DeckStatus;
    };
    prefill(play);
    prefill(record);
    prefill(go);
    prefill(jog);
    prefill(shuttle);
    prefill(wind);
    prefill(eject);
    prefill(kill);
    prefill(stop);
    eject.TimeoutMs = kDeckEjectTimeoutMs;
    open.Reopen = DeckReopen;
    pollTimecode_.Kind = TimecodeRequest::kPoll;
    commandTimecode_.Kind = TimecodeRequest::kTapeWindow;
}

bool DeckLink::Open() {
    if (!module_) {
        ShowTapeMessage(Text::TapeDeckNotFound);
        if (Job) Job->commandReady = false;
        return false;
    }
    exports_ = std::make_unique<Exports>(module_.Get());
    if (!exports_->Complete()) {
        ShowTapeMessage(Text::TapeDeckFileDeleted);
        exports_.reset();
        return false;
    }
    const int result = exports_->open(&handle_, &open);
    if (result == kDeckNone || result == kDeckRefused || !handle_) {
        handle_ = nullptr;
        ShowTapeMessage(Text::TapeDeckNotFound);
        return false;
    }
    return true;
}

bool DeckLink::ReadInfo() {
    info = {};
    substituted_ = false;
    const auto read = module_ ? FIND_EXPORT(module_.Get(), AVFILE_GetDecInfo) : nullptr;
    if (!read) {
        ShowTapeMessage(Text::TapeDeckSettingsMissing);
        return false;
    }
    const int result = read(handle_, &info);
    if (result == kDeckNone || result == kDeckRefused) {
        ShowTapeMessage(Text::TapeDeckInaccessible);
        return false;
    }
    deckInfo_ = info;
    if (info.Format && info.Format->RateDenominator) ShareFormat(info.Format);
    return true;
}

void DeckLink::ShareFormat(DecFormatStruct* format) {
    play.Format = record.Format = go.Format = jog.Format = shuttle.Format = format;
    wind.Format = eject.Format = kill.Format = stop.Format = format;
    pollTimecode_.Format = commandTimecode_.Format = format;
    FrameRate = RoundedRate(*format);
    CountRowsAt(static_cast<double>(format->RateNumerator) / format->RateDenominator,
                format->DropFrame == 1 && FrameRate == 30);
}

bool DeckLink::Query() {
    if (!EnsureLoaded()) {
        ShowTapeMessage(Text::TapeDeckInaccessible);
        return false;
    }
    const auto query = FIND_EXPORT(module_.Get(), AVFILE_QueryInterfaceDec);
    if (!query) {
        ShowTapeMessage(Text::TapeDeckInaccessible);
        return false;
    }
    interfaceInfo = {};
    interfaceInfo.Size = kDeckInterfaceInfoSize;
    return query(&interfaceInfo) != kDeckNone;
}

bool DeckLink::CheckSpeedNames() {
    if (info.ShuttleCount && info.WindCount && info.ShuttleNames && info.WindNames) return true;
    if (Job) Job->deckUnavailable = true;
    ShowTapeMessage(Text::TapeNoDeviceInformation);
    if (!substituted_) deckInfo_ = info;
    info.ShuttleNames = info.WindNames = kErrorList;
    info.ShuttleCount = info.WindCount = 1;
    substituted_ = true;
    ShowShuttleLabel("Error");
    return false;
}

std::string DeckLink::ShuttleName(int index) const {
    if (!info.ShuttleNames || index < 0 || index >= ShuttleCount()) return {};
    return info.ShuttleNames[index] ? info.ShuttleNames[index] : "";
}

std::string DeckLink::WindName(int index) const {
    if (!info.WindNames || index < 0 || index >= static_cast<int>(info.WindCount)) return {};
    return info.WindNames[index] ? info.WindNames[index] : "";
}

bool DeckLink::Refused(int result, bool missing) {
    if (!missing && result != kDeckRefused) return false;
    ShowTapeMessage(Text::TapeCannotConnect);
    return true;
}

int DeckLink::Request(int request) {
    TapeJob& job = *Job;
    if (!job.previewIdle) {
        if (request == kDeckGoto) {
            Dispatch(request);
        } else {
            job.commandReady = false;
            if (request == kDeckStop) Dispatch(kDeckStop);
        }
        if (!job.previewIdle) return 1;
    }
    if (!job.runIdle && request == kDeckStop) {
        job.commandReady = false;
        Dispatch(kDeckStop);
    } else if (job.previewIdle) {
        switch (request) {
            case kDeckHold: job.commandReady = false; return 1;
            case kDeckPosition: Dispatch(request); return 1;
            case kDeckReady: job.commandReady = true; return 1;
        }
    }
    if (job.commandReady.exchange(false)) Dispatch(request);
    return 1;
}

int DeckLink::Dispatch(int request) {
    TapeJob& job = *Job;
    Exports* const deck = exports_.get();
    const auto call = [&](auto* function, auto& record) {
        const bool missing = !deck || !function;
        const int result = missing ? kDeckNone : function(handle_, &record);
        Refused(result, missing);
        return result;
    };
    // A refused play or wind leaves the tape standing, whatever the label was set to for it.
    const auto move = [&](auto* function, auto& record) {
        const int result = call(function, record);
        if (result != kDeckAccepted && job.previewIdle && job.runIdle) ShowShuttleLabel(RestingShuttleName());
        return result;
    };
    switch (request) {
        case kDeckPlay:
            play.Size = sizeof play;
            play.Code = DeckCommandCode::kPlay;
            if (move(deck ? deck->play : nullptr, play) == kDeckAccepted) job.commandReady = true;
            break;
        case kDeckWindForward:
        case kDeckWindBack: move(deck ? deck->wind : nullptr, wind); break;
        case kDeckStop:
            if (job.previewIdle && job.runIdle && !job.printWaiting) {
                call(deck ? deck->stop : nullptr, stop);
            } else {
                if (deck) deck->kill(handle_, &kill);
                EndWhatRuns();
            }
            job.commandReady = true;
            break;
        case kDeckRecord: call(deck ? deck->record : nullptr, record); break;
        case kDeckEject: call(deck ? deck->eject : nullptr, eject); break;
        case kDeckSettings:
            settings.Flags = DecSettingsFlag::kShowDialog;
            Refused(deck ? deck->settings(&settings) : kDeckNone, !deck);
            settings.Flags = 0;
            break;
        case kDeckGoto: call(deck ? deck->go : nullptr, go); break;
        case kDeckJogBack:
        case kDeckJogForward: call(deck ? deck->jog : nullptr, jog); break;
        case kDeckShuttleMiddle:
            shuttle.Speed = static_cast<uint32_t>(std::max(MiddleSpeed(), 0));
            [[fallthrough]];
        case kDeckShuttle:
            call(deck ? deck->shuttle : nullptr, shuttle);
            job.commandReady = true;
            break;
        case kDeckClose: CloseDeck(false); break;
        case kDeckPosition:
            commandTimecode_.Size = sizeof commandTimecode_;
            call(deck ? deck->timecode : nullptr, commandTimecode_);
            if (deck) job.timecodeNow = commandTimecode_.Position;
            break;
        case kDeckCloseQuickly: CloseDeck(true); break;
        default: ShowTapeMessage(Text::TapeUnknownCommand); break;
    }
    return 1;
}

void DeckLink::CloseDeck(bool keepModule) {
    if (exports_ && handle_) {
        if (!keepModule) Refused(exports_->releaseSettings(&settings), false);
        if (substituted_) info = deckInfo_;
        substituted_ = false;
        exports_->releaseInfo(handle_, &info);
        info = {};
        exports_->close(handle_);
    }
    handle_ = nullptr;
    if (keepModule) return;
    if (exports_ && exports_->closeInterface) exports_->closeInterface();
    Unload();
}

void DeckLink::StopDeck() {
    if (!handle_) return;
    const int result = exports_ ? exports_->stop(handle_, &stop) : kDeckNone;
    if (!exports_ || result == kDeckRefused) ShowTapeMessage(Text::TapeDeckNotFound);
    if (Job) Job->commandReady = true;
}

void DeckLink::KillDeck() {
    if (!exports_) {
        ShowTapeMessage(Text::TapeCannotConnect);
    } else {
        exports_->kill(handle_, &kill);
    }
    EndWhatRuns();
}

void DeckLink::EndWhatRuns() {
    TapeJob& job = *Job;
    // The run's thread says itself when it is over, once it has cleaned up.
    if (!job.runIdle) StopRun();
    if (!job.previewIdle) {
        StopPreview();
        job.previewIdle = true;
    }
}

int DeckLink::PlayFromStartFrame() {
    play.Size = sizeof play;
    play.Code = DeckCommandCode::kPlay;
    play.Mode = PlayMode::kFromStart;
    const int result = exports_ ? exports_->play(handle_, &play) : kDeckNone;
    if (!exports_ || result == kDeckRefused) {
        ShowTapeMessage(Text::TapeDeckNotFound);
        return 666;
    }
    if (result == kDeckAccepted && Job) Job->commandReady = true;
    return 1;
}

void DeckLink::EjectTape() {
    const int result = exports_ ? exports_->eject(handle_, &eject) : kDeckNone;
    if (!exports_ || result == kDeckRefused) ShowTapeMessage(Text::TapeDeckNotFound);
    if (Job) Job->commandReady = true;
}

void DeckLink::StartPoll() {
    if (!module_) return;
    if (!exports_ || !exports_->timecode) {
        ShowTapeMessage(Text::TapeCannotConnect);
        return;
    }
    quit_.Reset();
    poll_ = win::Thread([this] { PollLoop(); }, THREAD_PRIORITY_HIGHEST);
}

void DeckLink::StopPoll() {
    quit_.Set();
    poll_.Join();
}

void DeckLink::PollLoop() {
    while (!quit_.Wait(0)) {
        {
            const win::ScopedLock lock(deckLock);
            if (exports_ && handle_) {
                pollTimecode_.Size = sizeof pollTimecode_;
                exports_->timecode(handle_, &pollTimecode_);
                Job->timecodeNow = pollTimecode_.Position;
                if (const DecFormatStruct* format = pollTimecode_.Format) {
                    if (format->DropFrame <= 1) Job->dropFrameDisplay = format->DropFrame && FrameRate == 30;
                }
            }
        }
        const std::string text =
            JobTimecode(static_cast<int32_t>(Job->timecodeNow.load()), Job->dropFrameDisplay != 0);
        if (const HWND display = Job->timecodeDisplay) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(display, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_BLOCK,
                                kDisplayTimeoutMs, &answer);
        }
        quit_.Wait(kPollPeriodMs);
    }
}

int DeckStatus(uint32_t code, int32_t, int32_t, uint32_t, uint32_t status) {
    TapeJob* const job = Job;
    if (!job) return 1;
    const bool inOut = code == DeckCommandCode::kVideoIn || code == DeckCommandCode::kVideoOut;
    bool passedOn = false;
    if (!job->previewIdle && !job->abortRun) {
        if (code == DeckCommandCode::kPlay) job->previewMenu.Set();
        if (inOut) job->preview.Set();
        if (code == DeckCommandCode::kPlay || inOut) PostGotoText();
    } else if (job->previewIdle && job->batch) {
        if (code == DeckCommandCode::kPlay) job->previewMenu.Set();
        if (inOut) job->preview.Set();
    } else if (job->previewIdle && !job->batch) {
        passedOn = PrintEventReached(*job, code);
    }
    if (!passedOn && code == DeckCommandCode::kGoto) job->previewIdle = true;
    if (IsDeckFailure(status)) {
        PostDeckFailure(code);
        if (inOut) PostMessageA(job->window, WM_COMMAND, kStop, 0);
    }
    return 1;
}

void DeckReopen() {
    TapeJob* const job = Job;
    if (!job || !job->deck) return;
    DeckLink& deck = *job->deck;
    const win::ScopedLock outer(deck.reopenLock);
    const win::ScopedLock inner(deck.deckLock);
    deck.Request(kDeckClose);
    if (!deck.Query()) {
        ShowTapeMessage(Text::TapeDeckInaccessible);
        job->deckUnavailable = job->commandReady = true;
        deck.CheckSpeedNames();
        return;
    }
    if (deck.LoadSettings() && deck.Open() && deck.ReadInfo()) {
        MarkDeckAvailable();
    } else {
        job->deckUnavailable = true;
        deck.CheckSpeedNames();
    }
    job->commandReady = true;
    ResetShuttle();
}

}  // namespace tape
