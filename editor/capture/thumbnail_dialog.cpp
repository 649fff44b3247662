#include <algorithm>

#include "callback/texts/capture.h"
#include "editor/base/abort.h"
#include "editor/base/program.h"
#include "editor/capture/capture.h"
#include "editor/capture/capture_ids.h"
#include "editor/capture/thumbnail_file.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/hooks.h"
#include "editor/model/library.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/scope_exit.h"
#include "libs/win/sync.h"

namespace corvel {
namespace {

constexpr UINT kFileRendered = WM_APP;

// The project is changed on the main thread alone; a worker does nothing but render one file.
class ThumbnailDialog final : public AppDialog {
public:
    // What to tell the user once the dialog is gone.
    TextId outcome = Text::None;

private:
    void OnInit() override {
        SetCaptions(Text::ThumbnailsTitle, {{IDC_THUMBS_REBUILD, Text::ThumbnailsRebuild},
                                            {IDC_THUMBS_STATE, Text::ThumbnailsCreating},
                                            {IDC_THUMBS_PERCENT_LABEL, Text::ThumbnailsPercentComplete},
                                            {IDC_THUMBS_FROM_LABEL, Text::ThumbnailsRenderingFrom},
                                            {IDC_THUMBS_TO_LABEL, Text::ThumbnailsWritingTo}});
        BusyWindow = Hwnd();
    }

    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id == kFileRendered && file_) {
            ConcludeFile();
            return TRUE;
        }
        if (message.id == WM_SETCURSOR && file_ && !cancelled_) {
            SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
            SetWindowLongPtrA(Hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return AppDialog::OnMessage(message);
    }

    void OnOk() override {
        if (!sources_.empty() || !hooks::CancelPreviewRequests()) return;
        for (SourceStruct* source : Library) {
            if (NeedsThumbnail(*source, IsChecked(IDC_THUMBS_REBUILD))) sources_.push_back(source);
        }
        if (sources_.empty()) return ShowMessage(Text::NoThumbnailsToMake, kEditionName);

        SetCaptions({{IDC_THUMBS_STATE, Text::ThumbnailsPleaseWait}});
        SetFocus(Item(IDCANCEL));
        Enable(IDOK, false);
        Enable(IDC_THUMBS_REBUILD, false);
        ClosePlaylists();
        PlaylistsCurrent = false;
        // An export would otherwise make it on the worker.
        if (std::ranges::any_of(sources_, &SourceStruct::HasVideo)) EnsureHiddenItem(Zone::Background, true);
        readFinalFiles_.emplace(CurrentQuality, kFinalFiles);
        for (const SourceStruct* source : sources_) totalMs_ += ThumbnailLengthMs(*source);
        StartFile();
    }

    void OnCancel() override {
        if (!file_) return End(1);
        cancelled_ = true;
        AbortFlag = true;
    }

    void OnDestroy() override {
        if (!file_) return;
        AbortFlag = true;
        worker_.Join();
        file_->Conclude();
    }

    void StartFile() {
        SetText(IDC_THUMBS_FROM, sources_[done_]->FileName[kFinalFiles]);
        auto file = std::make_unique<ThumbnailFile>(sources_[done_]);
        if (!file->Prepare()) return EndRun(Text::ThumbnailsCanceled);
        SetText(IDC_THUMBS_TO, file->Path());
        file_ = std::move(file);
        AbortFlag = false;
        worker_ = win::Thread([this] {
            const media::ScopeExit report([this] { PostMessageA(Hwnd(), kFileRendered, 0, 0); });
            try {
                file_->Render();
            } catch (const std::bad_alloc&) {
                // Concluded as a file that was not written.
            }
        });
    }

    void ConcludeFile() {
        worker_.Join();
        AbortFlag = false;
        if (!std::exchange(file_, nullptr)->Conclude()) return EndRun(Text::ThumbnailsCanceled);
        doneMs_ += ThumbnailLengthMs(*sources_[done_++]);
        SetInt(IDC_THUMBS_PERCENT, static_cast<int>(doneMs_ * 100 / std::max<int64_t>(totalMs_, 1)));
        if (done_ == sources_.size()) return EndRun(Text::ThumbnailsFinished);
        cancelled_ ? EndRun(Text::ThumbnailsCanceled) : StartFile();
    }

    void EndRun(TextId result) {
        outcome = result;
        readFinalFiles_.reset();
        End(1);
    }

    std::optional<media::ScopedValue<int>> readFinalFiles_;
    std::vector<SourceStruct*> sources_;
    size_t done_ = 0;
    int64_t totalMs_ = 0;
    int64_t doneMs_ = 0;
    bool cancelled_ = false;
    std::unique_ptr<ThumbnailFile> file_;  // while the worker runs
    win::Thread worker_;
};

}  // namespace

void OpenThumbnailDialog() {
    ThumbnailDialog dialog;
    dialog.Run("CREATETHUMBNAILS", MainWindow);
    AbortFlag = false;
    BusyWindow = nullptr;
    if (dialog.outcome == Text::ThumbnailsFinished) {
        AppMessageBox(dialog.outcome, kEditionName, {}, kInformationBox);
    } else if (dialog.outcome != Text::None) {
        ShowMessage(dialog.outcome, kEditionName);
    }
}

}  // namespace corvel
