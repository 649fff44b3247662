/*
 * Builds the tape window and turns its buttons, shuttle slider and posted messages into requests
 * to the deck link. The shared state is in the global Job, which holds the control handles, the
 * settings, the clip rows and the flags that tell whether a run or a preview is going on.
 * RegisterTapeClasses has to run before CreateTapeWindow, since it registers the window classes
 * and loads the pictures that give the buttons their size. A click reaches OnCommand, which fills
 * in the deck's parameters, updates the shuttle display and then makes the request by number.
 * PostDeckFailure and PostGotoText come back the other way, by posting messages to the window.
 */
#include "tapelog/tape_window.h"

#include <array>

#include "callback/include/ini.h"
#include "callback/include/numbers.h"
#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "callback/texts/tape.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "tapelog/capture_run.h"
#include "tapelog/clip_pane.h"
#include "tapelog/deck_link.h"
#include "tapelog/option_dialogs.h"
#include "tapelog/preview.h"
#include "tapelog/recorders.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job.h"
#include "tapelog/tapelog_resources.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr char kImageButtonClass[] = "ODBUTTON1";
constexpr char kHeadingClass[] = "LABCLASS";
constexpr char kMeterClass[] = "ODAudioMon";
// A picture's index is the id of its button, so the ids in kTransport and the job's record command
// must lie between 0 and 29.
constexpr int kImageCount = 30;
// The heading strip ends at 45 + 20 = 65, and the clip pane starts below it at 70.
constexpr int kBarHeight = 70;
constexpr COLORREF kHeadingColour = RGB(221, 221, 221);
// CreateMeter sends these two to the meter: the first carries 1 in lParam for more than one
// channel and 0 for one, the second a pointer to the meter table.
constexpr UINT kMeterChannels = WM_USER + 3;
constexpr UINT kMeterTable = WM_USER + 5;

// Holds no size, because OnCreate takes that from the button's picture.
struct TransportButton {
    int command;
    int x;
    int y;
};

// In the order they are made; the record button's id is the job's.
constexpr TransportButton kTransport[] = {
    {kExit, 0, 0},          {kOptions, 25, 0},       {kRewind, 55, 0},
    {kJogBack, 80, 0},      {kPlay, 105, 0},         {kJogForward, 155, 0},
    {kFastForward, 180, 0}, {kStop, 205, 0},         {kRecordCapture, 415, 0},
    {kGoto, 470, 20},       {kVideoSettings, 0, 20}, {kAudioSettings, 25, 20},
    {kSort, 495, 0},        {kPreview, 520, 0},      {kEject, 570, 0},
};

struct Capability {
    uint32_t bit;
    std::initializer_list<int> controls;
};

// The system button's own procedure. RegisterSuperclassButton sets it before any ImageButton can
// exist, and ImageButton hands its messages on to it.
WNDPROC ButtonProcedure = nullptr;

struct Images {
    std::array<win::Bitmap, kImageCount> pressed;
    std::array<win::Bitmap, kImageCount> normal;
};

// Made on first use and never deleted, so the bitmaps stay valid until the process ends.
Images& ButtonImages() {
    static Images& images = *new Images;
    return images;
}

struct Look {
    win::Font large{
        CreateFontA(40, 10, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "DEFAULT")};
    win::Font small{
        CreateFontA(16, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "DEFAULT")};
    win::Brush heading{CreateSolidBrush(kHeadingColour)};
};

// Like the pictures, these objects are never deleted. The heading brush depends on that: it is a
// class background and is also returned from the WM_CTLCOLOR messages, after which Windows still
// paints with it.
Look& Fonts() {
    static Look& look = *new Look;
    return look;
}

// The struct is zeroed first, so a failed query gives 0 by 0.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// A transport button: its picture, normal or pressed, greyed while disabled.
class ImageButton final : public win::Window {
    // Only painting is replaced. The mouse messages note the pressed state and still go on to the
    // button procedure, which turns them into a WM_COMMAND click for the parent.
    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            case WM_PAINT: Paint(); return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
                pressed_ = message.id == WM_LBUTTONDOWN;
                win::Invalidate(Hwnd());
                break;
            case WM_ENABLE: win::Invalidate(Hwnd()); break;
        }
        return Default(message);
    }

    // Goes to the system button's procedure instead of DefWindowProc; without it the control would
    // draw but never click.
    LRESULT Default(const win::Message& message) override {
        return CallWindowProcA(ButtonProcedure, Hwnd(), message.id, message.wParam, message.lParam);
    }

    void Paint() {
        // Opened before any early return, since Windows keeps sending WM_PAINT until the update
        // region has been validated.
        const win::PaintDc dc(Hwnd());
        const int index = GetDlgCtrlID(Hwnd());
        if (index < 0 || index >= kImageCount) return;
        const HBITMAP image = (pressed_ ? ButtonImages().pressed : ButtonImages().normal)[index].Get();
        if (!image) return;
        const SIZE size = BitmapSize(image);
        const win::BitmapDc source(image);
        BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
        if (IsWindowEnabled(Hwnd())) return;
        // Greyed: a light veil over the picture.
        const BLENDFUNCTION veil{AC_SRC_OVER, 0, 150, 0};
        // A single grey pixel is stretched over the whole picture at 150/255 strength. In the red
        // channel, black becomes 165 * 150 / 255 = 97 and white becomes 202, so the picture stays
        // visible with less contrast.
        const win::Brush grey(CreateSolidBrush(RGB(165, 162, 165)));
        const win::MemoryDc tint(CreateCompatibleDC(dc));
        const win::Bitmap one(CreateCompatibleBitmap(dc, 1, 1));
        // Declared after the bitmap and the DC, so it is destroyed before them; a bitmap cannot be
        // deleted while it is selected into a DC.
        const win::Selection selected(tint.Get(), one.Get());
        const RECT pixel{0, 0, 1, 1};
        FillRect(tint.Get(), &pixel, grey.Get());
        AlphaBlend(dc, 0, 0, size.cx, size.cy, tint.Get(), 0, 0, 1, 1, veil);
    }

    bool pressed_ = false;
};

// The column headings above the clip pane, with the lead-in and lead-out fields between them. The
// field handles are public because ShowLeadFields, ShowLeadField and SaveLeadFields reach them
// through Heading().
class HeadingStrip final : public win::Window {
    bool OnCreate(const CREATESTRUCTA&) override {
        const bool batch = Job->batch;
        const auto label = [&](const std::string& text, int x, int width, DWORD align) {
            const HWND control =
                win::CreateChild(Hwnd(), "STATIC", 0, align, win::MakeRect(x, 0, width, 20), text.c_str());
            win::SetFont(control, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        };
        const auto field = [&](int x, int value) {
            // Outside a batch the fields stay blank. The temporary string lives until the call is
            // over, so passing its c_str() is valid.
            const HWND control =
                win::CreateChild(Hwnd(), "EDIT", 0, ES_AUTOHSCROLL, win::MakeRect(x, 2, 27, 16),
                                 batch ? std::to_string(value).c_str() : "");
            win::SetFont(control, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
            return control;
        };
        label("", 0, 40, SS_CENTER);
        label(MyLoadString(Text::TapeColumnCheck), 40, 20, SS_CENTER);
        label(MyLoadString(Text::TapeColumnTape), 60, 110, SS_CENTER);
        label(std::string(MyLoadString(Text::TapeColumnIn)) + " -", 134, 82, SS_RIGHT);
        leadIn = field(216, Job->settings.leadIn);
        label(std::string(MyLoadString(Text::TapeColumnOut)) + " +", 243, 82, SS_RIGHT);
        leadOut = field(325, Job->settings.leadOut);
        label(MyLoadString(Text::TapeColumnFile), 388, 175, SS_CENTER);
        label(MyLoadString(batch ? Text::TapeColumnAudio : Text::TapeColumnAudio1), 563, 20, SS_CENTER);
        if (!batch) label(MyLoadString(Text::TapeColumnAudio2), 583, 20, SS_CENTER);
        // A batch has one audio column, which puts video at 583 and notes at 603. Otherwise the
        // second audio column takes 583 and both move 20 to the right.
        const int video = batch ? 583 : 603;
        label(MyLoadString(Text::TapeColumnVideo), video, 20, SS_CENTER);
        label(MyLoadString(Text::ColumnNotes), video + 20, 200, SS_CENTER);
        return true;
    }

    // Gives the labels and the fields the strip's own colour, so that they show no boxes of
    // another shade.
    LRESULT OnMessage(const win::Message& message) override {
        if (message.id == WM_CTLCOLOREDIT || message.id == WM_CTLCOLORSTATIC) {
            const auto dc = reinterpret_cast<HDC>(message.wParam);
            SetBkMode(dc, TRANSPARENT);
            SetBkColor(dc, kHeadingColour);
            return reinterpret_cast<LRESULT>(Fonts().heading.Get());
        }
        return Window::OnMessage(message);
    }

public:
    HWND leadIn = nullptr;
    HWND leadOut = nullptr;
};

// Null while there is no job or no strip, so callers have to test it.
HeadingStrip* Heading() {
    return Job && Job->heading ? win::Window::From<HeadingStrip>(Job->heading) : nullptr;
}

// Makes no null check: Job and its deck must be set before the window is created or gets a
// command.
DeckLink& Deck() {
    return *Job->deck;
}

// True when neither a capture run nor a preview is going on. Most handlers leave the rows, the
// label and the slider alone while it is false.
bool Idle() {
    return Job->runIdle && Job->previewIdle;
}

// The main window. It owns little state itself, as nearly everything it shows or changes is in
// Job.
class TapeWindow final : public win::Window {
    bool OnCreate(const CREATESTRUCTA&) override {
        TapeJob& job = *Job;
        // Set before anything else, because EnableFromCapabilities at the end of this method
        // returns at once without it.
        job.window = Hwnd();
        if (job.skins) job.skins->SkinWindow(Hwnd(), 0);
        const RECT client = win::ClientRect(Hwnd());
        const int width = win::Width(client);
        // The handle is not kept here; OnSize tests Job->pane before it moves the pane.
        win::CreateChild(Hwnd(), kPaneClass, 0, WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                         win::MakeRect(0, kBarHeight, width, win::Height(client) - kBarHeight), "abcd");
        job.heading = win::CreateChild(Hwnd(), kHeadingClass, 0, 0, win::MakeRect(0, 45, width, 20), "abcd");
        for (TransportButton button : kTransport) {
            // The table names the capture button, but the job decides which record command it has.
            // The picture, the slot in controls and the WM_COMMAND id all follow the replaced
            // value.
            if (button.command == kRecordCapture) button.command = job.recordCommand;
            const HBITMAP image = ButtonImages().normal[button.command].Get();
            const SIZE size = image ? BitmapSize(image) : SIZE{25, 20};
            job.controls[button.command] =
                win::CreateChild(Hwnd(), kImageButtonClass, button.command, BS_OWNERDRAW,
                                 win::MakeRect(button.x, button.y, size.cx, size.cy));
        }

        if (!job.batch && job.videoDeviceName == kSoftwarePlaylist) EnableWindow(Item(kVideoSettings), FALSE);

        // The timecode display is itself the mark button: a click on it sends kMark.
        job.controls[kMark] = job.timecodeDisplay =
            win::CreateChild(Hwnd(), "BUTTON", kMark, BS_PUSHBUTTON, win::MakeRect(260, 0, 150, 40),
                             JobTimecode(0, job.dropFrameDisplay != 0).c_str());
        win::SetFont(job.timecodeDisplay, Fonts().large.Get());
        job.controls[kShuttleSlider] = job.shuttleSlider = win::CreateChild(
            Hwnd(), "SCROLLBAR", kShuttleSlider, SBS_HORZ, win::MakeRect(55, 20, 150, 20), "a");
        // The shuttle label is a button too, and a click on it sends kPause, which asks for the
        // middle shuttle speed.
        job.controls[kPause] = job.shuttleLabel =
            win::CreateChild(Hwnd(), "BUTTON", kPause, BS_PUSHBUTTON, win::MakeRect(205, 20, 50, 20), "");
        win::SetFont(job.shuttleLabel, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        // Needs the slider and the label made just above.
        SetUpShuttle();
        job.gotoField = win::CreateChild(Hwnd(), "EDIT", kGotoField, WS_BORDER | ES_AUTOHSCROLL,
                                         win::MakeRect(495, 20, 100, 20),
                                         JobTimecode(0, job.dropFrameDisplay != 0).c_str());
        win::SetFont(job.gotoField, Fonts().small.Get());
        CreateMeter();
        // Comes last, when the handles it looks up through Control() are in place.
        EnableFromCapabilities();
        return true;
    }

    void SetUpShuttle() {
        TapeJob& job = *Job;
        DeckLink& deck = Deck();
        if (!job.deckUnavailable) deck.CheckSpeedNames();
        const int count = deck.ShuttleCount();
        // Positions are speed indexes, so 21 speeds give 0 to 20, and no speeds give 0 to 0. A
        // page of 1 lets the thumb reach the last index, and SIF_DISABLENOSCROLL greys the bar
        // instead of hiding it when there is nothing to scroll. A negative middle speed is shown
        // as 0.
        SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                       0,          std::max(count - 1, 0),
                       1,          std::max(deck.MiddleSpeed(), 0),
                       0};
        SetScrollInfo(job.shuttleSlider, SB_CTL, &bar, TRUE);
        SetWindowTextA(job.shuttleLabel, deck.RestingShuttleName().c_str());
    }

    void CreateMeter() {
        TapeJob& job = *Job;
        job.meter = CreateWindowExA(0, kMeterClass, "HStereo", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 600, 0,
                                    100, 40, Hwnd(), nullptr, nullptr, nullptr);
        // Without a meter window or a recorder format there is nothing to set up, and the window
        // works on without levels.
        if (!job.meter || !job.audio.recorderFormat) return;
        const auto* format = static_cast<const AudioFormatStruct*>(job.audio.recorderFormat);
        SendMessageA(job.meter, kMeterChannels, 0, format->Channels > 1 ? 1 : 0);
        if (job.recorders.audioModule) {
            SendMessageA(job.meter, kMeterTable, 0,
                         reinterpret_cast<LPARAM>(job.recorders.audioInfo.MeterTable));
        }
    }

    HWND Item(int id) const { return Control(id); }

    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            case WM_CLOSE:
                // The message is not passed on, as the default handling would destroy the window
                // at once. The loop is asked to end instead, and only while the exit button is
                // enabled.
                if (IsWindowEnabled(Item(kExit))) PostMessageA(Hwnd(), kEndTapeLoop, 0, 0);
                return 0;
            case WM_HSCROLL:
                if (message.lParam == 0 || reinterpret_cast<HWND>(message.lParam) == Job->shuttleSlider) {
                    // The thumb position arrives in the high word as 16 bits and is widened with
                    // its sign.
                    Shuttle(LOWORD(message.wParam), static_cast<short>(HIWORD(message.wParam)));
                }
                return 0;
            case WM_CTLCOLORSTATIC: {
                const auto dc = reinterpret_cast<HDC>(message.wParam);
                SetBkMode(dc, TRANSPARENT);
                SetBkColor(dc, kHeadingColour);
                return reinterpret_cast<LRESULT>(Fonts().heading.Get());
            }
            case kShowRowPoints:
                // The row number comes in a message and may be out of date, so one past the end is
                // dropped.
                if (message.wParam < Job->rows.size()) ShowPoints(static_cast<int>(message.wParam));
                return 0;
            case kShowDeckFailure: ShowFailure(static_cast<uint32_t>(message.wParam)); return 0;
            case kShowGotoTimecode:
                // The timecode is read when the message is handled, not when it was posted, so the
                // field gets the latest value.
                SetWindowTextA(Job->gotoField, JobTimecode(static_cast<int32_t>(Job->timecodeNow.load()),
                                                           Job->dropFrameDisplay != 0)
                                                   .c_str());
                return 0;
        }
        return Window::OnMessage(message);
    }

    // Only the pane follows the window's size. Below the height of the bar it shrinks to 0 rather
    // than going negative: 50 - 70 is taken as 0.
    void OnSize(int width, int height) override {
        if (Job->pane)
            win::Place(Job->pane, win::MakeRect(0, kBarHeight, width, std::max(height - kBarHeight, 0)));
    }

    void ShowFailure(uint32_t code) {
        // The message box runs its own message loop, in which further failures can arrive. They
        // are dropped while the box is open, so boxes do not pile up.
        if (failureShown_) return;
        failureShown_ = true;
        const std::string text =
            std::string("VTR Device Error.\n\n (Device failed the sent command)\n\n") + DeckCommandName(code);
        MyMessageBox(Text::None, MyLoadString(Job->batch ? Text::TapeBatchCaption : Text::TapePrintCaption),
                     text.c_str(), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
        failureShown_ = false;
        // What runs on the failed command cannot go on; the tape stands, whatever the label said it would do.
        if (!Idle()) {
            Request(kDeckStop);
        } else {
            // With nothing running, only the display has to go back to rest, and no request is
            // made.
            ShowShuttleLabel(Deck().RestingShuttleName());
            SetScrollPos(Job->shuttleSlider, SB_CTL, std::max(Deck().MiddleSpeed(), 0), TRUE);
        }
    }

    // Puts the label and the slider on the middle speed. This changes the display only; the caller
    // makes its own request to the deck.
    void CentreShuttle() {
        DeckLink& deck = Deck();
        deck.CheckSpeedNames();
        SetWindowTextA(Job->shuttleLabel, deck.ShuttleName(deck.MiddleSpeed()).c_str());
        SetScrollPos(Job->shuttleSlider, SB_CTL, std::max(deck.MiddleSpeed(), 0), TRUE);
    }

    void Request(int request) { Deck().Request(request); }

    void OnCommand(const win::Command& command) override {
        // Button clicks have code 0, as does the stop command that MarkDeckAvailable posts. Other
        // codes, such as change notices from the goto field, end here.
        if (command.code != 0) return;
        TapeJob& job = *Job;
        DeckLink& deck = Deck();
        const bool ready = !job.deckUnavailable;
        // The request goes in before commandReady is set.
        const auto requestAndReady = [&](int request) {
            Request(request);
            job.commandReady = true;
        };
        switch (command.id) {
            case kVideoSettings:
                // The dialog opens only for an idle batch with a video recorder, but commandReady
                // is set in either case.
                if (Idle() && job.batch && job.video.Present()) VideoRecordingSettings(Hwnd());
                job.commandReady = true;
                return;
            case kAudioSettings:
                if (ready && Idle() && job.batch && job.audio.Present()) AudioRecordingSettings(Hwnd());
                job.commandReady = true;
                return;
            case kPlay:
                if (!ready) return;
                // During a run or preview the display is left alone, yet the play request is still
                // made.
                if (Idle()) {
                    SetWindowTextA(job.shuttleLabel, "PLAY");
                    SetScrollPos(job.shuttleSlider, SB_CTL, std::max(deck.MiddleSpeed(), 0), TRUE);
                }
                // The request carries only a number, so its parameters have to be in the deck's
                // struct beforehand. The same goes for wind, jog, stop, goto and shuttle.
                deck.play.Mode = PlayMode::kAtOnce;
                return requestAndReady(kDeckPlay);
            case kStop:
                if (ready) Stop();
                return;
            case kEject:
                if (!ready) return;
                CentreShuttle();
                return requestAndReady(kDeckEject);
            case kFastForward:
            case kRewind: {
                if (!ready) return;
                const bool forward = command.id == kFastForward;
                // CheckSpeedNames stands first, so it is called even when the window is not idle.
                if (deck.CheckSpeedNames() && Idle()) {
                    SetWindowTextA(job.shuttleLabel, deck.WindName(forward ? 2 : 0).c_str());
                    SetScrollPos(job.shuttleSlider, SB_CTL, std::max(deck.MiddleSpeed(), 0), TRUE);
                }
                deck.wind.Direction = forward ? WindDirection::kFastForward : WindDirection::kRewind;
                return requestAndReady(forward ? kDeckWindForward : kDeckWindBack);
            }
            case kJogBack:
            case kJogForward:
                if (!ready) return;
                CentreShuttle();
                deck.jog.Direction = command.id == kJogBack ? JogDirection::kBack : JogDirection::kForward;
                return requestAndReady(command.id == kJogBack ? kDeckJogBack : kDeckJogForward);
            case kSort:
                if (!Idle()) return;
                SortRows();
                job.commandReady = true;
                return;
            case kExit: return Exit();
            case kGoto:
                if (ready) Goto();
                return;
            case kMark: return Mark();
            case kRecordCapture:
            case kRecordPrint:
                // Only the job's own record command is accepted. The button's state is tested too,
                // because a WM_COMMAND can be sent without a click on an enabled button.
                if (command.id != job.recordCommand || !IsWindowEnabled(Item(command.id)) || !ready ||
                    !Idle()) {
                    return;
                }
                job.log.Write(LogReason::Record, job.rows, FrameRate);
                CentreShuttle();
                StartCaptureRun();
                return;
            case kPreview:
                if (!ready || !job.runIdle) return;
                job.log.Write(LogReason::Preview, job.rows, FrameRate);
                // Made before previewIdle is tested, so a click during a preview sends the hold
                // and goes no further.
                Request(kDeckHold);
                if (!job.previewIdle) return;
                if (job.batch) {
                    SaveLeadFields();
                    SortRows();
                    win::Invalidate(Hwnd());
                }
                CentreShuttle();
                StartPreview();
                return;
            case kOptions:
                if (!Idle()) return;
                // Puts the typed leads into the settings before the dialog opens. Afterwards the
                // fields are filled from the settings again, so that a change made there shows and
                // is not overwritten by old text at the next save.
                if (job.batch) SaveLeadFields();
                RunOptionsDialog(Hwnd());
                if (job.batch) ShowLeadFields();
                job.commandReady = true;
                return;
            case kPause:
                if (!ready) return;
                if (deck.CheckSpeedNames() && Idle()) {
                    SetWindowTextA(job.shuttleLabel, deck.ShuttleName(deck.MiddleSpeed()).c_str());
                    SetScrollPos(job.shuttleSlider, SB_CTL, std::max(deck.MiddleSpeed(), 0), TRUE);
                }
                return requestAndReady(kDeckShuttleMiddle);
            case kNewRow:
                if (!job.batch || !AppendRow()) return;
                // The new row is the last one: with 4 rows after the append, the focus goes to
                // index 3.
                FocusClipCell({static_cast<int>(job.rows.size()) - 1, kInColumn});
                return;
        }
    }

    void Stop() {
        TapeJob& job = *Job;
        CentreShuttle();
        Deck().stop.Mode = 0;
        // A crash record that runs ends on the stop, whether the deck has yet said anything or not; it
        // counts as stopped before its wait for the user is over.
        Request(kDeckStop);
        job.commandReady = true;
        // Set after the stop request, so whatever wakes on this event finds the request already
        // made.
        if (job.printWaiting) job.recordStop.Set();
    }

    // Does not test for a batch itself. The caller does, which keeps the fields blank in other
    // jobs.
    void ShowLeadFields() {
        if (HeadingStrip* heading = Heading()) {
            SetWindowTextA(heading->leadIn, std::to_string(Job->settings.leadIn).c_str());
            SetWindowTextA(heading->leadOut, std::to_string(Job->settings.leadOut).c_str());
        }
    }

    // The leads are saved while the fields still exist; the posted message then ends the loop
    // after this handler has returned.
    void Exit() {
        SaveLeadFields();
        PostMessageA(Hwnd(), kEndTapeLoop, 0, 0);
    }

    void Goto() {
        TapeJob& job = *Job;
        DeckLink& deck = Deck();
        job.log.Write(LogReason::Goto, job.rows, FrameRate);
        // Makes Idle() false from here on, so that handlers which need an idle window hold back
        // once the goto is under way.
        job.previewIdle = false;
        CentreShuttle();
        const std::string text = win::WindowText(job.gotoField).substr(0, 63);
        // The previous target is passed along with the text, and the result becomes the new one.
        lastGoto_ =
            string_to_frame(text.c_str(), 0, TimeField::Plain, job.dropFrameDisplay, FrameRate, lastGoto_);
        deck.go.Target = lastGoto_;
        // Writes the target back in the standard timecode form, so the user sees how the entry was
        // read.
        SetWindowTextA(job.gotoField, JobTimecode(lastGoto_, job.dropFrameDisplay != 0).c_str());
        Request(kDeckGoto);
        job.commandReady = true;
    }

    void Mark() {
        TapeJob& job = *Job;
        // Asked for even during a run or preview, while the rows are changed only when idle.
        Request(kDeckPosition);
        if (!Idle()) return;
        job.commandReady = true;
        // Kept because the focus moves below, and the cell that had it must be repainted at the
        // end.
        const Cell before = job.cursor;
        const int now = static_cast<int>(job.timecodeNow.load());
        const int drop = job.dropFrameDisplay;
        std::vector<ClipRow>& rows = job.rows;
        const bool inside = job.cursor.row >= 0 && job.cursor.row < static_cast<int>(rows.size());
        if (!job.batch && inside && rows[job.cursor.row].selected) {
            ClipRow& row = rows[job.cursor.row];
            // Moves the clip to the current timecode and keeps its length. With in 100, out 250
            // and now 400, out becomes 550 and in 400, still 150 frames. Out must be changed
            // first, since it needs the old in.
            row.out += now - row.in;
            row.in = now;
            ShowPoints(job.cursor.row);
            return;
        }
        // With no row under the cursor, or a locked one, the mark goes to the in point of the last
        // row.
        if (!inside || rows[job.cursor.row].locked) {
            FocusClipCell({static_cast<int>(rows.size()) - 1, kInColumn});
        }
        if (rows.empty()) return;
        // Read afresh, as the focus call above may have moved the cursor.
        const int index = job.cursor.row;
        ClipRow& row = rows[index];
        row.dropFrame = drop;
        // Repeated marks fill in, out, then the next row's in, so a tape can be logged by clicking
        // the timecode alone.
        if (job.cursor.column <= kInColumn) {
            row.in = now;
            ShowPoints(index);
            FocusClipCell({index, kOutColumn});
        } else {
            row.out = now;
            ShowPoints(index);
            FocusClipCell({index + 1, kInColumn});
        }
        RepaintCell(before);
    }

    void Shuttle(int code, int thumb) {
        TapeJob& job = *Job;
        DeckLink& deck = Deck();
        // Codes above SB_THUMBTRACK, among them SB_ENDSCROLL, are dropped, so the end of a scroll
        // makes no request of its own.
        if (deck.Substituted() || job.deckUnavailable || job.shuttleDisabled || code > SB_THUMBTRACK) {
            return;
        }
        // During a run or preview the slider and the speed stay as they are, and the request goes
        // out with the speed set last.
        if (Idle()) {
            const int last = std::max(deck.ShuttleCount() - 1, 0);
            int position = GetScrollPos(job.shuttleSlider, SB_CTL);
            switch (code) {
                // Arrow and page clicks both move by one speed and stop at the ends.
                case SB_LINELEFT:
                case SB_PAGELEFT: position = std::max(position - 1, 0); break;
                case SB_LINERIGHT:
                case SB_PAGERIGHT:
                    deck.CheckSpeedNames();
                    position = std::min(position + 1, last);
                    break;
                // Letting go of the thumb springs it back to the middle speed, like a shuttle
                // knob.
                case SB_THUMBPOSITION: position = deck.MiddleSpeed(); break;
                case SB_THUMBTRACK:
                    // Dragging sends many messages for one position; repeats end here, so each
                    // request means a new speed.
                    if (thumb == position) return;
                    position = thumb;
                    break;
            }
            ShowShuttleLabel(deck.ShuttleName(position));
            SetScrollPos(job.shuttleSlider, SB_CTL, position, TRUE);
            deck.shuttle.Speed = static_cast<uint32_t>(position);
        }
        Request(kDeckShuttle);
    }

    bool failureShown_ = false;
    int lastGoto_ = 0;
};

// Registers a copy of the system button class with ImageButton's procedure in front. Starting from
// the system's record keeps the extra window bytes that the button procedure relies on. If the
// lookup fails, nothing is registered and ButtonProcedure stays null.
void RegisterSuperclassButton() {
    WNDCLASSA record{};
    if (!GetClassInfoA(nullptr, "BUTTON", &record)) return;
    ButtonProcedure = record.lpfnWndProc;
    // Makes the copy local to this module instead of visible to the whole process.
    record.style &= ~CS_GLOBALCLASS;
    record.lpfnWndProc = win::Window::Procedure<ImageButton>;
    record.hInstance = win::ThisModule();
    record.lpszClassName = kImageButtonClass;
    RegisterClassA(&record);
}

void LoadButtonImages() {
    Images& images = ButtonImages();
    for (int index = 0; index < kImageCount; ++index) {
        // A repeated call loads only what is not there yet. A missing resource leaves a null
        // bitmap: OnCreate then makes the button 25 by 20, and Paint draws nothing on it.
        if (images.normal[index]) continue;
        images.pressed[index].Reset(
            LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(kPressedImageBase + index)));
        images.normal[index].Reset(
            LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(kNormalImageBase + index)));
    }
}

}  // namespace

void RegisterTapeClasses() {
    const HICON icon = LoadIconA(win::ThisModule(), MAKEINTRESOURCEA(kTapeIcon));
    // Static, so a repeated call uses the same brush instead of creating another.
    static const HBRUSH windowBrush = CreateSolidBrush(RGB(165, 162, 165));
    win::Register({.name = kTapeWindowClass,
                   .procedure = win::Window::Procedure<TapeWindow>,
                   .background = windowBrush,
                   .icon = icon});
    win::Register({.name = kHeadingClass,
                   .procedure = win::Window::Procedure<HeadingStrip>,
                   .background = Fonts().heading.Get(),
                   .icon = icon});
    RegisterSuperclassButton();
    RegisterPaneClasses();
    LoadButtonImages();
}

// WM_CREATE is handled inside this call, so Job's handles are filled in by the time it returns.
// The style lacks WS_VISIBLE, so the window stays hidden until it is shown.
HWND CreateTapeWindow() {
    const TapeSettings& settings = Job->settings;
    return CreateWindowExA(0, kTapeWindowClass, Job->title.c_str(),
                           WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
                           settings.windowX, settings.windowY, settings.windowWidth, settings.windowHeight,
                           nullptr, nullptr, win::ThisModule(), nullptr);
}

// Null for an id outside the array or without a job, so callers need not check the range.
HWND Control(int id) {
    return Job && id >= 0 && id < static_cast<int>(Job->controls.size()) ? Job->controls[id] : nullptr;
}

// Posting returns at once, so the caller does not wait for the user to close the message box.
void PostDeckFailure(unsigned code) {
    if (Job && Job->window) PostMessageA(Job->window, kShowDeckFailure, code, 0);
}

void PostGotoText() {
    if (Job && Job->window) PostMessageA(Job->window, kShowGotoTimecode, 0, 0);
}

void ShowShuttleLabel(const std::string& text) {
    if (Job && Job->shuttleLabel) SetWindowTextA(Job->shuttleLabel, text.c_str());
}

void MarkDeckAvailable() {
    // Must be cleared before the posted stop is handled, since OnCommand ignores a stop while the
    // deck is unavailable.
    Job->deckUnavailable = false;
    ShowShuttleLabel("0 x");
    if (Job->window) {
        PostMessageA(Job->window, WM_COMMAND, kStop, reinterpret_cast<LPARAM>(Control(kStop)));
    }
}

// Fits an existing window to the deck's current speeds and capabilities. The range is worked out
// as in SetUpShuttle, but the label is left alone.
void ResetShuttle() {
    TapeJob& job = *Job;
    DeckLink& deck = *job.deck;
    if (!job.deckUnavailable) deck.CheckSpeedNames();
    SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                   0,          std::max(deck.ShuttleCount() - 1, 0),
                   1,          std::max(deck.MiddleSpeed(), 0),
                   0};
    if (job.shuttleSlider) SetScrollInfo(job.shuttleSlider, SB_CTL, &bar, TRUE);
    EnableFromCapabilities();
}

void EnableFromCapabilities() {
    TapeJob& job = *Job;
    if (!job.window) return;
    const uint32_t caps = job.deck->Capabilities();
    const bool usable = !job.deckUnavailable;
    // A control needs both a usable deck and its capability bit. Exit, options and sort are not
    // set here, so they do not depend on the deck.
    const auto enable = [&](int id, uint32_t bit) { EnableWindow(Control(id), usable && (caps & bit) != 0); };
    enable(kPlay, DeckControl::kPlay);
    // A preview needs the play capability, as it has no bit of its own.
    enable(kPreview, DeckControl::kPlay);
    enable(job.recordCommand, DeckControl::kRecord);
    // Formats are chosen for the recorders of a batch capture.
    EnableWindow(Control(kVideoSettings), job.batch && job.video.Present());
    EnableWindow(Control(kAudioSettings), job.batch && job.audio.Present());
    enable(kJogBack, DeckControl::kJog);
    enable(kJogForward, DeckControl::kJog);
    enable(kShuttleSlider, DeckControl::kShuttle);
    enable(kPause, DeckControl::kShuttle);
    // Follows the capability alone; Shuttle() tests for an unavailable deck separately.
    job.shuttleDisabled = (caps & DeckControl::kShuttle) == 0;
    enable(kRewind, DeckControl::kWind);
    enable(kFastForward, DeckControl::kWind);
    enable(kEject, DeckControl::kEject);
    enable(kGoto, DeckControl::kGoto);
    enable(kStop, DeckControl::kStop);
    enable(kMark, DeckControl::kTimecode);
}

// Changes only the text on screen; the setting is the caller's business.
void ShowLeadField(bool in, int value) {
    if (HeadingStrip* heading = Heading())
        SetWindowTextA(in ? heading->leadIn : heading->leadOut, std::to_string(value).c_str());
}

void SaveLeadFields() {
    HeadingStrip* heading = Heading();
    // Outside a batch the fields are blank, and reading them would overwrite the stored leads with
    // 0 and 5.
    if (!heading || !Job->batch) return;
    TapeSettings& settings = Job->settings;
    // An empty field takes the given value and shows it. Other text is converted only if it
    // differs from the current value, from its first 8 characters: "12x" gives 12 and "abc" gives
    // 0.
    const auto read = [](HWND field, int& value, int empty) {
        const std::string text = win::WindowText(field).substr(0, 8);
        if (text.empty()) {
            value = empty;
            SetWindowTextA(field, std::to_string(empty).c_str());
        } else if (text != std::to_string(value)) {
            value = std::atoi(text.c_str());
        }
    };
    // The values for empty fields, 0 and 5, match the defaults in TapeSettings.
    read(heading->leadIn, settings.leadIn, 0);
    read(heading->leadOut, settings.leadOut, 5);
    const Ini ini = OpenIni();
    ini->SetInt(kSection, "LeadIn", settings.leadIn);
    ini->SetInt(kSection, "LeadOut", settings.leadOut);
}

}  // namespace tape
