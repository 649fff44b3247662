// The editor from start to end.
#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>
#include <vfw.h>

#include <optional>

#include "callback/include/controls.h"
#include "callback/include/editor_link.h"
#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/shell.h"
#include "editor/base/abort.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/window_classes.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/item_menus.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/compositor.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/device_formats.h"
#include "editor/model/project.h"
#include "editor/project/body_components.h"
#include "editor/resources/commands.h"
#include "editor/settings/about.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/shell/command_steps.h"
#include "editor/shell/import_commands.h"
#include "editor/shell/launch_checks.h"
#include "editor/shell/main_window.h"
#include "editor/shell/stored_settings.h"
#include "editor/shell/view_commands.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/bitmaps.h"
#include "editor/ui/drawing.h"
#include "editor/ui/placement.h"
#include "editor/ui/title.h"
#include "editor/ui/window_class.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kRefused = 0;
constexpr int kFailed = 1;
constexpr int kSplashMs = 1500;
constexpr int kTimerResolutionMs = 4;  // for the shuttle and the playback devices

void LogIn() {
    const Ini ini = OpenIni();
    AskForLoginName = ini->GetInt("COMPOSITION", "AskForLoginName", 0);
    if (AskForLoginName) AppDialogBox(AppInstance, "LOGINNAME", nullptr, LoginNameDlgProc);
    ini->SetString("COMPOSITION", "LoginName", LoginName.c_str());
}

bool RegisterWindowClasses() {
    RegisterCallbackControls();
    return RegisterClasses({
               {.name = kMainWindowClass,
                .procedure = MainWndProc,
                .background = &MainWindowsRGB,
                .hasIcon = true},
               {.name = kODButtonClass, .procedure = ODButtonWndProc},
               {.name = kAboutClass, .procedure = AboutWndProc},
               {.name = kFakeInterfaceClass, .procedure = FakeInterfaceWndProc},
           }) &&
           RegisterCompositionClasses(AppInstance) && RegisterBinWindowClasses() && RegisterFloaterClasses();
}

// The host proposes a device for each role; both qualities, and the export, start with those.
void LoadPlugIns(const char* commandLine) {
    std::string* const roles[] = {AudioPlayerID,   AudioPlayerIID,   VideoPlayerID,   VideoPlayerIID,
                                  AudioRecorderID, AudioRecorderIID, VideoRecorderID, VideoRecorderIID,
                                  AudioWriterID,   AudioWriterIID,   VideoWriterID,   VideoWriterIID};
    char ids[std::size(roles)][kIdLength];
    for (auto& id : ids) media::CopyText(id, "NONE");
    LoadAllFileDlls(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8], ids[9], ids[10],
                    ids[11], commandLine);
    for (size_t role = 0; role < std::size(roles); ++role) std::fill_n(roles[role], kQualityCount, ids[role]);
    ExportVideoWriterID = VideoWriterID[kFinalFiles];
    ExportVideoWriterIID = VideoWriterIID[kFinalFiles];
    ExportAudioWriterID = AudioWriterID[kFinalFiles];
    ExportAudioWriterIID = AudioWriterIID[kFinalFiles];
}

void ShareWindowsWithPlugIns() {
    static HWND* const slots[] = {&CompositionWindow, &InfoPageWindow, &FloaterWindow, &VuMeterWindow,
                                  &MainWindow};
    SetWndHandles(nullptr, nullptr, &MonitorCount, MonitorWindows, slots, &ModalNestingCount);
}

HWND CreateFrame(const char* className, const char* title, DWORD style, RECT rect, HWND owner, HMENU menu) {
    return CreateWindowA(className, title, style | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN, rect.left,
                         rect.top, win::Width(rect), win::Height(rect), owner, menu, AppInstance, nullptr);
}

bool CreateWindows(int showCommand) {
    const Ini ini = OpenUserIni();
    LoadMainWindowPlacement();
    MainWindow =
        CreateFrame(kMainWindowClass, kEditionName, WS_OVERLAPPEDWINDOW, MainWindowRect, nullptr, MainMenu);
    if (!MainWindow) return false;
    const bool maximized = ini->GetInt("Application", "Maximized", SIZE_MAXIMIZED) == SIZE_MAXIMIZED;
    ShowWindow(MainWindow, maximized ? SW_SHOWMAXIMIZED : showCommand);
    UpdateWindow(MainWindow);
    MeasureLayout();

    LoadCompositionPlacement();
    CompositionWindow = CreateFrame(kCompositionClass, MyLoadString(Text::CompositionTitle), WS_CLIPSIBLINGS,
                                    CompositionRect, MainWindow, nullptr);
    if (!CompositionWindow) return false;
    CreateCompositionChildren(CompositionWindow);
    // The preference's default lies below a window of the default height, and would hide the audio rows.
    // A transition takes three video rows.
    if (ini->GetInt("COMPOSITION", "SplitScreenDistance", -1) < 0) SplitSections(SectionSplit::MostlyVideo);
    ShowFloatingWindow(CompositionWindow);

    LoadFloaterPlacement();
    if (ini->GetBool("COMPOSITION", "ShowItemFloater", true)) CreateItemFloater(MainWindow);
    return true;
}

void OpenDevices() {
    ShowNewProjSettings = OpenIni()->GetInt("COMPOSITION", "ShowNewProjSettings", 1);
    if (ShowNewProjSettings) {
        ChooseStartupDevices();
    } else {
        LoadDeviceSettings();
    }
    ReopenPlaylists();
    RebuildTimeline();
    ProjectModified = false;
}

void PrepareMenu() {
    EnableItemMenus(nullptr);
    UpdateStatusStripMenu();
    EnableCommand(IDM_ONLINE_SUPPORT, !OnlineSupportAddress.empty());
    if (TapelogModule) return;
    for (const UINT id : {IDM_BATCH_CAPTURE, IDM_PRINT_TO_TAPE_ALL, IDM_PRINT_TO_TAPE_SELECTION,
                          IDM_DV_PRINT_ALL, IDM_DV_PRINT_SELECTION}) {
        EnableCommand(id, false);
    }
}

void RestoreFloatingWindows() {
    const auto& displayFormats = PlaylistImageFormats[CurrentQuality];
    const ImageFormatStruct picture = displayFormats.empty() ? VideoWritingFormats[CurrentQuality]
                                                             : ImageFormatStruct(displayFormats.front());
    LoadPreviewPlacement({picture.Width, picture.Height});
    LoadVuMeterPlacement();
    LoadSourcePreviewPlacement();

    const Ini ini = OpenUserIni();
    if (ini->GetBool("COMPOSITION", "StartLibrary", true)) SendCommand(IDM_SHOW_ROOT_BIN);
    if (ini->GetBool("COMPOSITION", "SHOWVUMETER", true)) SendCommand(IDM_VU_METER);
    // Arrange Windows relies on this order.
    for (const unsigned kind : {kMonitorSource1, kMonitorPlayback, kMonitorSource2, kMonitorResult}) {
        const bool usual = kind == kMonitorSource1 || kind == kMonitorPlayback;
        if (ini->GetBool("PREVIEW", media::Format("PreviewOn%u", kind).c_str(), usual)) {
            SendCommand(IDM_RECREATE_MONITOR, kind);
        }
    }
    UpdateWindowMenu();
    SetFocus(CompositionWindow);  // a monitor would keep the shortcuts from working
}

// The menu, plug-ins, workers and preferences that the windows build on. False when a worker cannot be
// started.
bool PrepareWithoutWindows(const char* commandLine, std::optional<ProjectBodyComponents>& projectBody) {
    MainMenu = LoadMenuA(AppInstance, "ENGLISH");
    projectBody.emplace();
    DrawDibContext = DrawDibOpen();
    timeBeginPeriod(kTimerResolutionMs);
    LoadPlugIns(commandLine);
    BuildImportMenus();
    ShareWindowsWithPlugIns();
    if (!StartPreviewWorkers()) return false;
    LoadSettings();
    return true;
}

// Workers first and windows next, so that nothing is released while it may be in use.
void ShutDown() {
    QuitFlag = true;
    StopPreviewWorkers();
    if (IsWindow(MainWindow)) DestroyWindow(MainWindow);
    UnregisterHostCallbacks();
    CloseOverlaySources();
    FreeFrameBufferPool();
    FILE_CloseAllFileDlls();
    DrawDibClose(DrawDibContext);
    DeleteInterfaceBrushes();
    DeleteInterfaceFonts();
    FreeDibPalette();
    timeEndPeriod(kTimerResolutionMs);
}

int RunEditor(const char* commandLine, int showCommand) {
    if (!MayStart()) return kRefused;
    SetErrorMode(GetErrorMode() | SEM_NOALIGNMENTFAULTEXCEPT);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    OpenPlaylistController();
    LogIn();
    LoadStartupScheme();
    CreateInterfaceBrushes();
    // A failure here shows nothing, not even the splash.
    if (!RegisterWindowClasses()) return kFailed;
    // What start-up makes before the windows shows nothing, so it is made while the splash shows; but on a
    // first run the plug-in host asks the user to confirm a writer, which comes after the splash.
    win::Module tapelog;
    win::Module richEdit;
    std::optional<ProjectBodyComponents> projectBodyComponents;
    const media::ScopeExit shutDown(ShutDown);
    const bool firstRun = IsFirstRun();
    bool prepared = false;
    ShowSplash(kSplashMs, [&] {
        // The common controls load here, at this first call, behind the splash.
        InitCommonControls();
        tapelog = win::LoadModule(ProgramDirectory() + "tapelog.dll");
        TapelogModule = tapelog.Get();
        richEdit = win::Module(LoadLibraryA("RICHED32.DLL"));
        if (!firstRun) prepared = PrepareWithoutWindows(commandLine, projectBodyComponents);
    });
    if (firstRun) prepared = PrepareWithoutWindows(commandLine, projectBodyComponents);
    if (!prepared) return kRefused;
    // The windows of start-up appear without taking the activation from one another: the last step
    // activates the Composition window.
    ShowWithoutActivating = true;
    if (!CreateWindows(showCommand)) return kFailed;
    CheckProjectDevices();

    RegisterHostCallbacks();
    if (!OpenOverlaySources()) {
        ShowMessage(Text::MissingFilesAtStart);
        return kRefused;
    }
    OpenDevices();
    PrepareMenu();
    RestoreFloatingWindows();
    ShowWithoutActivating = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return RunMessageLoop();
}

}  // namespace
}  // namespace corvel

int WINAPI WinMain(HINSTANCE, HINSTANCE, char* commandLine, int showCommand) {
    return corvel::RunEditor(commandLine, showCommand);
}
