// Opens the key-frame dialog with its three previews, and runs it until it closes.
#include "editor/floater/keyframes/params_dialog.h"

#include <algorithm>

#include "callback/include/editor_link.h"
#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/preview.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlists.h"
#include "editor/floater/keyframes/workbench.h"
#include "editor/floater/page.h"
#include "editor/model/time_base.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "editor/ui/saved_rect.h"
#include "editor/ui/window_class.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/global_memory.h"

namespace corvel {
namespace {

constexpr char kDialogClass[] = "EffectParamsDia";
constexpr char kSection[] = "COMMONDIALOG_SETPARAM";
constexpr int kDefaultZoom = 3;
constexpr int kLeastDialogWidth = 350;
constexpr int kLeastPreviewSide = 160;

// In the order of Workbench::Windows.
constexpr const char* kRectSuffixes[] = {"", "_Result", "_Source1", "_Source2"};

// The dialog fills the screen's height on the left; beside it the sources lie above the result.
std::array<RECT, 4> ReadWindowRects(CVexilIni& ini, media::PictureSize picture) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int sides = GetSystemMetrics(SM_CXVSCROLL) + 2 * LayoutBorder;
    const int trim = 2 * GetSystemMetrics(SM_CYFRAME) + caption + GetSystemMetrics(SM_CYHSCROLL);
    const int width = std::max(picture.width, 2 * kLeastPreviewSide);
    const int height = std::max(picture.height, kLeastPreviewSide);

    std::array<RECT, 4> rects;
    const auto read = [&](int index, int x, int y, int across, int down) {
        const RECT rect =
            ReadRect(ini, kSection, win::MakeRect(x, y, across, down), "Initial", kRectSuffixes[index]);
        return rects[index] = win::MakeRect(std::clamp<int>(rect.left, 0, screenWidth - caption),
                                            std::clamp<int>(rect.top, 0, screenHeight - caption),
                                            win::Width(rect), win::Height(rect));
    };
    const int left =
        win::Width(read(0, 0, 0, std::max(screenWidth - 2 * sides - width, kLeastDialogWidth), screenHeight));
    const int resultWidth = std::max(std::min(width + sides, screenWidth - left), kLeastPreviewSide);
    const int resultHeight =
        std::max(std::min(height + trim, screenHeight - trim - height / 2), kLeastPreviewSide);
    const int resultTop = std::min(resultHeight, height / 2 + trim);
    read(1, left, resultTop, resultWidth, resultHeight);
    const RECT first = read(2, left, 0, resultWidth / 2, resultTop);
    read(3, first.right, 0, win::Width(first), win::Height(first));
    return rects;
}

bool OpenWindows(Workbench& bench, const char* title, const std::array<RECT, 4>& rects) {
    const auto create = [&](const char* className, const char* caption, DWORD style, const RECT& rect) {
        return CreateWindowExA(WS_EX_TOOLWINDOW, className, caption, WS_CAPTION | WS_THICKFRAME | style,
                               rect.left, rect.top, win::Width(rect), win::Height(rect), MainWindow, nullptr,
                               AppInstance, &bench);
    };
    bench.dialog = create(kDialogClass, title, WS_SYSMENU | WS_CLIPCHILDREN, rects[0]);
    if (!bench.dialog) return false;
    constexpr TextId kCaptions[] = {Text::ResultTitle, Text::Source1Title, Text::Source2Title};
    for (int at = 0; at <= std::min(bench.item->InputCount, 2); ++at) {
        const HWND preview =
            create(kEffectPreviewClass, MyLoadString(kCaptions[at]), WS_HSCROLL | WS_VSCROLL, rects[at + 1]);
        if (!preview) return false;
        ShowWindow(preview, SW_SHOWNA);
    }
    ShowWindow(bench.dialog, SW_SHOW);
    return true;
}

void SaveSettings(const Workbench& bench) {
    const Ini ini = OpenUserIni();
    ini->BeginBatch();
    ini->SetInt(kSection, "GraphHeight", GraphHeight);
    ini->SetInt(kSection, "SetParamsZoomLevel", bench.zoom);
    ini->SetInt(kSection, "ParamsRenderQuality", bench.quality);
    const std::vector<HWND> windows = bench.Windows();
    for (size_t at = 0; at < windows.size(); ++at) {
        SaveRect(*ini, kSection, win::WindowRect(windows[at]), "Initial", kRectSuffixes[at]);
    }
    ini->EndBatch();
}

// Commands that are posted to the main window wait, since any of them might take the item away.
void RunMessageLoop(Workbench& bench) {
    std::vector<MSG> waiting;
    while (!bench.closeCode) {
        MSG message;
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            bench.closeCode = 0;
        } else if (message.message == WM_COMMAND && message.hwnd == MainWindow) {
            waiting.push_back(message);
        } else if (message.message == WM_CHAR && (message.wParam == '\t' || message.wParam == '\r')) {
            win::SendCommand(bench.dialog, message.wParam == '\t' ? int{IDC_KEYS_NEXT_FIELD} : IDOK);
        } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && !GetCapture()) {
            // As Cancel; a drag or an open list that holds the mouse ends first.
            win::SendCommand(bench.dialog, IDCANCEL);
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    for (const MSG& message : waiting) PostMessageA(MainWindow, WM_COMMAND, message.wParam, message.lParam);
}

bool Run(Workbench& bench, const char* title, HGLOBAL& params) {
    const Ini ini = OpenUserIni();
    bench.quality = ini->GetInt(kSection, "ParamsRenderQuality", kDraftQuality);
    bench.SetZoom(ini->GetInt(kSection, "SetParamsZoomLevel", kDefaultZoom));
    if (params && !bench.ApplyBlock(win::GlobalBytes(params))) return false;

    StopIfPlaying();
    CancelPreviewRequests();
    const HWND active = GetActiveWindow();
    DisableAppWindows();
    const media::ScopeExit close([&] {
        bench.closeCode = 0;
        if (bench.pane) bench.pane->DropTyping();
        if (auto* dialog = win::Window::From<win::FormWindow>(bench.dialog)) dialog->DropTyping();
        EnableAppWindows();
        SetActiveWindow(active);
        for (const HWND window : bench.Windows()) DestroyWindow(window);
    });
    if (!OpenWindows(bench, title, ReadWindowRects(*ini, bench.pictures[Workbench::kResult].full)))
        return false;
    const media::ScopedValue busy(BusyWindow, bench.dialog);
    RunMessageLoop(bench);
    SaveSettings(bench);

    win::GlobalMemory accepted =
        bench.closeCode == 1 ? win::CopyToGlobal(bench.AcceptedBlock()) : win::GlobalMemory();
    if (!accepted) return false;
    const win::GlobalMemory replaced(std::exchange(params, accepted.Release()));
    return true;
}

int RunEffectParamsDialogAtProjectSize(int count, const int* minimums, const int* maximums, const int* starts,
                                       const int* ends, const char* const* names, uint32_t* flags,
                                       const char* description, const char* title, HGLOBAL* params) {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    const int width = formats.empty() ? 240 : formats[0].Width;
    const int height = formats.empty() ? 320 : formats[0].Height;
    return RunEffectParamsDialog(count, minimums, maximums, starts, ends, names, flags, description, title,
                                 params, width, height, width, height);
}

}  // namespace

int RunEffectParamsDialog(int count, const int* minimums, const int* maximums, const int* starts,
                          const int* ends, const char* const* names, uint32_t* flags, const char* description,
                          const char* title, HGLOBAL* params, int sourceWidth, int sourceHeight,
                          int resultWidth, int resultHeight) try {
    Workbench bench;
    bench.item = CurrentEffectItem ? CurrentEffectItem : OpenEffectPage.item;
    if (!bench.item || BusyWindow || count > RowControl::kMostRows) return 0;
    bench.description = media::TextOrEmpty(description);
    bench.lastFrame = std::max(MsToFrames(bench.item->Length()) - 1, 0);
    const media::PictureSize source{sourceWidth, sourceHeight};
    const media::PictureSize result{resultWidth, resultHeight};
    for (PreviewPicture& picture : bench.pictures) picture.full = source;
    bench.pictures[Workbench::kResult].full = result;

    for (int at = 0; at < count; ++at) {
        media::ParameterRow row{.name = std::string(media::TextOrEmpty(names[at])),
                                .flags = flags[at],
                                .min = static_cast<float>(static_cast<int16_t>(minimums[at])),
                                .max = static_cast<float>(maximums[at])};
        row.FitTo(source, result);
        row.keys = media::NewKeyList(static_cast<float>(starts[at]));
        row.animated = row.HasGraph() && starts[at] != ends[at];
        if (row.animated) row.keys.back().value = static_cast<float>(ends[at]);
        flags[at] = row.flags;
        bench.rows.push_back(std::move(row));
    }
    bench.positionShown.assign(bench.rows.size(), true);
    return Run(bench, title, *params);
} catch (const std::bad_alloc&) {
    return 0;
}

bool RegisterEffectDialogClasses() {
    return RegisterClasses({
        {.name = kDialogClass, .procedure = EffectParamsDiaProc, .background = &MainWindowsRGB},
        {.name = kGraphsPaneClass, .procedure = EffectParamsGraphsDiaProc},
        {.name = kEffectPreviewClass, .procedure = PreviewWindowProc, .cursor = nullptr},
        {.name = kGraphClass, .procedure = GraphWindowProc, .style = CS_HREDRAW | CS_VREDRAW},
    });
}

void hooks::SetParamsDialogEntries(HostCallbackTable& table) {
    table.RunParamsDialogAtProjectSize = RunEffectParamsDialogAtProjectSize;
    table.RunParamsDialog = RunEffectParamsDialog;
}

}  // namespace corvel
