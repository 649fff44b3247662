#include "tapelog/file_offers.h"

#include "callback/include/file_names.h"
#include "callback/include/texts.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "pluginhost/include/plugin_path.h"
#include "pluginhost/include/vxfile.h"
#include "tapelog/clip_pane.h"
#include "tapelog/tape_job.h"
#include "tapelog/tapelog_resources.h"

namespace tape {
namespace {

constexpr UINT kDeleteFailedBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND;

std::vector<const char*> FolderList(const std::vector<std::string>& folders) {
    std::vector<const char*> list;
    for (const std::string& folder : folders) list.push_back(folder.c_str());
    list.push_back(nullptr);
    return list;
}

// The name that the writer would give a new file of that name; empty when it refuses.
std::string OfferedName(const DeviceGroup& group, const std::string& name, HWND owner) {
    const std::vector<const char*> folders = FolderList(group.folders);
    GetTempFileNameStruct request;
    request.Owner = owner;
    request.Directories = folders.data();
    media::CopyText(request.Name, name);
    media::CopyText(request.SourceName, Job->defaultName);
    if (!EXAVFILE_GetTempFileName(group.writerId.c_str(), group.writerIid.c_str(), &request)) return {};
    char answered[kPathLength] = {};
    BreakUpFileName(request.Name, nullptr, answered, nullptr);
    return answered;
}

// Whether a file of that name lies in one of the writer's folders: the writer offers another name then.
bool FileExists(const DeviceGroup& group, const std::string& name) {
    return OfferedName(group, name, Job->pane) != name;
}

class ChoiceDialog final : public win::Dialog {
public:
    ChoiceDialog(const std::string& question, bool skinned) : question_(question), skinned_(skinned) {}

private:
    void OnInit() override {
        SetTitle(MyLoadString(skinned_ ? Text::TapeConfirmDelete : Text::TapeYesToAllTitle));
        SetText(kChoiceYesButton, MyLoadString(Text::Yes));
        SetText(kChoiceYesToAllButton, MyLoadString(Text::YesToAll));
        SetText(kChoiceNoButton, MyLoadString(Text::No));
        SetText(IDCANCEL, MyLoadString(Text::Cancel));
        SetText(kChoiceQuestion, question_);
        if (skinned_ && Job && Job->skins) Job->skins->ApplySkin(Hwnd(), "");
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case kChoiceYesButton: return End(kChoiceYes);
            case kChoiceYesToAllButton: return End(kChoiceYesToAll);
            case kChoiceRenameButton: return End(kChoiceRename);
            case kChoiceNoButton: return End(kChoiceNo);
        }
    }
    void OnOk() override { End(kChoiceYes); }
    void OnCancel() override { End(kChoiceCancel); }

    std::string question_;
    bool skinned_;
};

}  // namespace

int AskFileChoice(HWND owner, const char* dialog, const std::string& question) {
    ChoiceDialog choice(question, std::string_view(dialog) != kYesToAllDialog);
    return static_cast<int>(choice.RunModal(dialog, owner));
}

FileOffers::Answer FileOffers::Ask(const char* question, const std::string& name, bool cancelKeepsRow) {
    if (yesToAll_) return Answer::Delete;
    std::string text = question;
    text.replace(text.find("%s"), 2, name);
    switch (AskFileChoice(Job->timecodeDisplay, kYesNoAllDialog, text)) {
        case kChoiceYesToAll: yesToAll_ = true; return Answer::Delete;
        case kChoiceYes: return Answer::Delete;
        case kChoiceNo: return Answer::KeepRow;
        default: return cancelKeepsRow ? Answer::KeepRow : Answer::Keep;
    }
}

bool FileOffers::Delete(const std::string& writerId, const std::string& writerIid,
                        const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        PluginPath path(folder + name);
        if (EXAVFILE_DeleteFile(writerId.c_str(), writerIid.c_str(), &path)) continue;
        MyMessageBox(Text::TapeDeleteFailed, name.c_str(), nullptr, kDeleteFailedBox);
        return false;
    }
    return true;
}

FileOffers::Outcome FileOffers::OfferBeforeCapture(const ClipRow& row, bool offerRename) {
    const std::string name = [&] {
        char bare[kPathLength] = {};
        BreakUpFileName(row.file.substr(0, 999).c_str(), nullptr, bare, nullptr);
        return std::string(bare);
    }();
    const auto offer = [&](const DeviceGroup& group, const char* question) {
        const std::string offered = OfferedName(group, name, Job->window);
        if (offered == name) return Outcome::Go;
        int choice = kChoiceYes;
        if (!yesToAll_) {
            std::string text = question;
            text.replace(text.find("%s"), 2, name);
            choice = AskFileChoice(Job->timecodeDisplay,
                                   offerRename ? kYesNoAllRenameDialog : kYesNoAllDialog, text);
        }
        switch (choice) {
            case kChoiceYesToAll: yesToAll_ = true; [[fallthrough]];
            case kChoiceYes:
                return Delete(group.writerId, group.writerIid, group.folders, name) ? Outcome::Go
                                                                                    : Outcome::Skip;
            case kChoiceRename:
                SetFileName(static_cast<int>(&row - Job->rows.data()), offered);
                return Outcome::Go;
            case kChoiceCancel: return Outcome::Stop;
            default: return Outcome::Skip;
        }
    };
    if (row.video || !Job->audio.Present()) {
        if (!Job->video.writerId.empty()) {
            if (const Outcome outcome =
                    offer(Job->video, "Are you sure you want to delete the video file: %s ?");
                outcome != Outcome::Go) {
                return outcome;
            }
        }
    }
    if (row.audio && !Job->audio.writerId.empty()) {
        return offer(Job->audio, "Are you sure you want to delete the audio file: %s ?");
    }
    return Outcome::Go;
}

bool FindFreeFileName(int row, const std::string& baseName, int lastNumber) {
    TapeJob& job = *Job;
    const ClipRow& clip = job.rows[row];
    char candidate[kPathLength] = {};
    for (int number = lastNumber + 1;; ++number) {
        media::CopyText(candidate, baseName);
        SetNameNum(candidate, number);
        const bool videoChecked = clip.video || job.audio.writerId.empty();
        if (videoChecked && !job.video.writerId.empty()) {
            const std::string offered = OfferedName(job.video, candidate, job.window);
            if (offered.empty()) return false;
            if (!media::EqualNoCase(offered, candidate)) continue;
        }
        if (clip.audio && job.audio.Present() && !job.audio.writerId.empty()) {
            const std::string offered = OfferedName(job.audio, candidate, job.window);
            if (offered.empty()) return false;
            if (!media::EqualNoCase(offered, candidate)) continue;
        }
        SetFileName(row, candidate);
        return true;
    }
}

void FileOffers::Offer(const ClipRow& row) {
    char bare[kPathLength] = {};
    BreakUpFileName(row.file.substr(0, 999).c_str(), nullptr, bare, nullptr);
    const std::string name = bare;
    if (name.empty()) return;
    const DeviceGroup& video = Job->video;
    if (row.video && !video.writerId.empty() && FileExists(video, name)) {
        const Answer answer = Ask("Are you sure you want to delete the video file: %s ?", name, false);
        if (answer == Answer::KeepRow) return;
        if (answer == Answer::Delete && !Delete(video.writerId, video.writerIid, video.folders, name)) return;
    }
    const DeviceGroup& audio = Job->audio;
    if (row.audio && !audio.writerId.empty() && FileExists(audio, name)) {
        if (Ask("Are you sure you want to delete the audio file: %s ?", name, true) == Answer::Delete) {
            Delete(audio.writerId, audio.writerIid, audio.folders, name);
        }
    }
}

}  // namespace tape
