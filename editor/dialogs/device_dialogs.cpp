// The Editing Devices and Settings dialog and the Export dialog. Both negotiate a choice at once, so
// leaving them by Escape undoes nothing.
#include "callback/texts/device_dialogs.h"

#include "callback/include/ini.h"
#include "callback/texts/bins.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/engine.h"
#include "callback/texts/settings.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/device_setup.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr char kComposition[] = "COMPOSITION";
constexpr char kMatroxDeviceId[] = "81A9A050-C86F-11D0-8FF8-00A024D249D0";

// A drop-down list of one role's devices and the Setup button beside it.
struct DeviceRow {
    // The control ids of the list and the button; devices holds the entries in the order of the
    // list.
    int list;
    int setup;
    DeviceKind kind;
    bool video;
    std::vector<Device> devices{};

    // The result's members refer to the stored settings: TakeSelection changes the choice by
    // assigning through them. CurrentQuality is read at each call.
    DeviceChoice Chosen() const { return ChosenDevice(kind, video, CurrentQuality); }
};

// Shared handling of device lists. A derived dialog passes its rows to the constructor, calls
// FillRows from OnInit before it uses the lists, and learns of the user's picks through
// OnDeviceChosen.
class DeviceRowsDialog : public AppDialog {
protected:
    explicit DeviceRowsDialog(std::vector<DeviceRow> rows) : rows_(std::move(rows)) {}

    // Drops the rows that this template lacks and fills the others.
    void FillRows() {
        std::erase_if(rows_, [this](const DeviceRow& row) { return !Item(row.list); });
        for (DeviceRow& row : rows_) {
            row.devices = ListDevices(row.kind, row.video);
            // Added in the order of row.devices, since TakeSelection uses the position in the list
            // as an index into it.
            for (const Device& device : row.devices) AddChoice(row.list, device.name);
        }
    }

    // A writer that the user picks starts from its defaults, but at the project's picture size.
    void TakeSelection(const DeviceRow& row, bool byUser = false) {
        const int position = Choice(row.list);
        // Without a selection the stored choice stays as it is and nothing is negotiated.
        if (position < 0) return;
        const Device& device = row.devices[position];
        const DeviceChoice chosen = row.Chosen();
        // Must be worked out before the assignments below, which overwrite the stored id that it
        // is compared with.
        const bool changed = device.id != chosen.id;
        const ImageFormat& project = VideoWritingFormats[CurrentQuality];
        // Copied by value because project refers to the live format, which negotiating may replace
        // with the device's defaults.
        const SIZE picture{project.Width, project.Height};
        chosen.id = device.id;
        chosen.iid = device.iid;
        // The defaults are asked for only when the device differs; choosing the same one again
        // negotiates from its present settings.
        Negotiate(row, changed ? SettingsFlag::kUseDefaults : 0);
        const bool writer = row.kind == DeviceKind::Writing || row.kind == DeviceKind::ExportWriter;
        // The size is proposed only for a pick in the list, not when DevicesDialog::OnInit takes
        // over the stored choices.
        if (byUser && changed && row.video && writer)
            ProposeFrameSize(Hwnd(), CurrentQuality, row.kind, picture);
    }

    void OnCommand(const win::Command& command) override {
        // A device's own dialog pumps messages.
        if (negotiating_) return;
        // The setup button opens the device's own dialog for the present choice. A change in the
        // list is stored and negotiated first, so OnDeviceChosen already sees the new device.
        for (const DeviceRow& row : rows_) {
            if (command.id == row.setup) Negotiate(row, SettingsFlag::kShowDialog);
            if (command.id == row.list && command.code == CBN_SELCHANGE) {
                TakeSelection(row, true);
                OnDeviceChosen(row);
            }
        }
    }

    virtual void OnDeviceChosen(const DeviceRow& row) = 0;

    std::vector<DeviceRow> rows_;

private:
    void Negotiate(const DeviceRow& row, unsigned flags) {
        // Restored at each way out, so a failed negotiation does not leave the dialog deaf to
        // commands.
        const media::ScopedValue busy(negotiating_, true);
        flags |= row.video ? SettingsFlag::kVideo : SettingsFlag::kAudio;
        // Only a successful setup of a project writer marks the writer settings as changed; an
        // ExportWriter does not.
        if (SetupDeviceSettings(Hwnd(), CurrentQuality, flags, row.kind) && row.kind == DeviceKind::Writing) {
            WriterSettingsChanged = true;
        }
    }

    // True while Negotiate runs, which makes DeviceRowsDialog::OnCommand drop commands that arrive
    // meanwhile, so one negotiation cannot start inside another.
    bool negotiating_ = false;
};

// The devices picked here apply at once, while the video and audio switches and the wish not to
// see the dialog again are taken only by OnOk, which also saves the device settings.
class DevicesDialog final : public DeviceRowsDialog {
public:
    explicit DevicesDialog(LPARAM atStartup)
        : DeviceRowsDialog({
              {IDC_DEVICES_VIDEO_PLAYER, IDC_DEVICES_VIDEO_PLAYER_SETUP, DeviceKind::Playback, true},
              {IDC_DEVICES_VIDEO_RECORDER, IDC_DEVICES_VIDEO_RECORDER_SETUP, DeviceKind::Recording, true},
              {IDC_DEVICES_VIDEO_WRITER, IDC_DEVICES_VIDEO_WRITER_SETUP, DeviceKind::Writing, true},
              {IDC_DEVICES_AUDIO_PLAYER, IDC_DEVICES_AUDIO_PLAYER_SETUP, DeviceKind::Playback, false},
              {IDC_DEVICES_AUDIO_RECORDER, IDC_DEVICES_AUDIO_RECORDER_SETUP, DeviceKind::Recording, false},
              {IDC_DEVICES_AUDIO_WRITER, IDC_DEVICES_AUDIO_WRITER_SETUP, DeviceKind::Writing, false},
          }),
          atStartup_(atStartup != 0) {}

private:
    void OnInit() override {
        SetCaptions(Text::DevicesTitle, {{IDC_DEVICES_VIDEO_ON, Text::Video},
                                         {IDC_DEVICES_VIDEO_PLAYER_LABEL, Text::OutputDevice},
                                         {IDC_DEVICES_VIDEO_PLAYER_SETUP, Text::Setup},
                                         {IDC_DEVICES_VIDEO_RECORDER_LABEL, Text::InputDevice},
                                         {IDC_DEVICES_VIDEO_RECORDER_SETUP, Text::Setup},
                                         {IDC_DEVICES_VIDEO_WRITER_LABEL, Text::FileFormat},
                                         {IDC_DEVICES_VIDEO_WRITER_SETUP, Text::Setup},
                                         {IDC_DEVICES_AUDIO_ON, Text::Audio},
                                         {IDC_DEVICES_AUDIO_PLAYER_LABEL, Text::OutputDevice},
                                         {IDC_DEVICES_AUDIO_PLAYER_SETUP, Text::Setup},
                                         {IDC_DEVICES_AUDIO_RECORDER_LABEL, Text::InputDevice},
                                         {IDC_DEVICES_AUDIO_RECORDER_SETUP, Text::Setup},
                                         {IDC_DEVICES_AUDIO_WRITER_LABEL, Text::FileFormat},
                                         {IDC_DEVICES_AUDIO_WRITER_SETUP, Text::Setup},
                                         {IDC_DEVICES_DO_NOT_SHOW, Text::DoNotShowDialogAgain}});
        // The box is available only when the dialog comes up at startup.
        Enable(IDC_DEVICES_DO_NOT_SHOW, atStartup_);
        Check(IDC_DEVICES_VIDEO_ON, VideoOn[CurrentQuality]);
        Check(IDC_DEVICES_AUDIO_ON, AudioOn[CurrentQuality]);
        FillRows();
        for (const DeviceRow& row : rows_) {
            const Device wanted = WantedDevice(row);
            Choose(row.list, FindDevice(row.devices, wanted.id, wanted.iid));
            // Even an unchanged device is negotiated here once, so its settings are set up when
            // the dialog opens.
            TakeSelection(row);
        }
    }

    // Opened later, the dialog shows the choice in force. At startup it shows the one saved in the
    // ini file.
    Device WantedDevice(const DeviceRow& row) const {
        const auto [id, iid] = row.Chosen();
        if (!atStartup_) return {id, iid, {}};
        // The role begins the key names: the video player reads VideoPlaylistDeviceID and
        // VideoPlaylistImplementationId. The present ids are passed along as the values to fall
        // back on.
        const std::string role = std::string(row.video ? "Video" : "Audio") +
                                 (row.kind == DeviceKind::Playback ? "Playlist" : "Writing");
        const auto ini = OpenIni();
        Device saved;
        saved.id = ini->GetString(kComposition, (role + "DeviceID").c_str(), id.c_str());
        saved.iid = ini->GetString(kComposition, (role + "ImplementationId").c_str(), iid.c_str());
        return saved;
    }

    void OnDeviceChosen(const DeviceRow& row) override {
        // Compares the stored ids, which TakeSelection has already updated. The message only
        // warns; the chosen writer stays.
        if (row.list == IDC_DEVICES_VIDEO_WRITER && VideoPlayerID[CurrentQuality] == kMatroxDeviceId &&
            VideoWriterID[CurrentQuality] != kMatroxDeviceId) {
            ShowMessage(Text::MatroxWriterMismatch);
        }
    }

    void OnOk() override {
        VideoOn[CurrentQuality] = IsChecked(IDC_DEVICES_VIDEO_ON);
        AudioOn[CurrentQuality] = IsChecked(IDC_DEVICES_AUDIO_ON);
        if (IsChecked(IDC_DEVICES_DO_NOT_SHOW)) {
            ShowNewProjSettings = 0;
            // Written at once as well as set in memory, so that the choice holds for later runs.
            OpenIni()->SetInt(kComposition, "ShowNewProjSettings", 0);
        }
        SaveDeviceSettings();
        // Goes through all qualities, not just the current one whose devices the dialog shows.
        for (int quality = 0; quality < kQualityCount; ++quality) {
            FillMissingFrameSize(VideoPlaylistFormats[quality], quality);
            FillMissingFrameSize(VideoRecordingFormats[quality], quality);
        }
        End(IDOK);
    }

    void OnCancel() override { End(IDCANCEL); }

    const bool atStartup_;
};

// Interleaving needs a video file to put the audio into, so this is false without video. The
// search wants a buffer for the id that it finds; only its success matters here.
bool CanInterleave() {
    char iid[kIdLength];
    return ExportHasVideo &&
           FILE_FindImplementationIdWriting(Capability::kInterleaves, ExportVideoWriterID.c_str(), iid);
}

// Whether a writer can create the file: its path, with the extension that a writer gives a name without
// one, within what the system's file functions take.
bool IsWritablePath(const std::string& path) {
    // Room for a dot and three letters. MAX_PATH counts the closing null, hence the strict
    // comparison: a path without extension may have 255 characters, as 255 + 4 = 259, while 256 is
    // refused.
    constexpr size_t kAddedExtension = 4;
    const bool named = !media::ExtensionOf(media::FileNameOf(path)).empty();
    return path.size() + (named ? 0 : kAddedExtension) < MAX_PATH;
}

// Interleaved audio goes into the video file, so it needs neither a writer nor a name of its own.
bool ExportsAudioFile() {
    return ExportHasAudio && !AudioTypeIsVideoType;
}

// The boxes change the global export flags directly, and ShowChoices then brings the flags into
// agreement and redraws all controls from them. Only the two paths wait for OK.
class ExportDialog final : public DeviceRowsDialog {
public:
    ExportDialog(std::string& videoPath, std::string& audioPath)
        : DeviceRowsDialog({
              {IDC_EXPORT_VIDEO_WRITER, IDC_EXPORT_VIDEO_SETUP, DeviceKind::ExportWriter, true},
              {IDC_EXPORT_AUDIO_WRITER, IDC_EXPORT_AUDIO_SETUP, DeviceKind::ExportWriter, false},
          }),
          videoPath_(videoPath),
          audioPath_(audioPath) {}

private:
    void OnInit() override {
        SetCaptions(Text::ExportTitle, {{IDC_EXPORT_VIDEO, Text::Video},
                                        {IDC_EXPORT_VIDEO_SETUP, Text::Setup},
                                        {IDC_EXPORT_VIDEO_LABEL, Text::VideoFileName},
                                        {IDC_EXPORT_VIDEO_BROWSE, Text::Browse},
                                        {IDC_EXPORT_AUDIO, Text::Audio},
                                        {IDC_EXPORT_INTERLEAVE, Text::InterleaveAudio},
                                        {IDC_EXPORT_AUDIO_SETUP, Text::Setup},
                                        {IDC_EXPORT_AUDIO_LABEL, Text::AudioFileName},
                                        {IDC_EXPORT_AUDIO_BROWSE, Text::Browse}});
        for (const int name : {IDC_EXPORT_VIDEO_NAME, IDC_EXPORT_AUDIO_NAME})
            Send(name, EM_LIMITTEXT, kMaxPathLength);
        FillRows();
        ShowChoices();
    }

    void ShowChoices() {
        // Comes first because it may correct the flags from which the rest of this method sets the
        // boxes.
        FillExportDevices();
        Check(IDC_EXPORT_VIDEO, ExportHasVideo);
        Check(IDC_EXPORT_AUDIO, ExportHasAudio);
        Check(IDC_EXPORT_INTERLEAVE, AudioTypeIsVideoType);
        Enable(IDC_EXPORT_VIDEO, VideoOn[CurrentQuality]);
        // While audio is interleaved the box is locked, since FillExportDevices would turn it on
        // again at once. Unticking video ends interleaving and so frees the box.
        Enable(IDC_EXPORT_AUDIO, AudioOn[CurrentQuality] && !AudioTypeIsVideoType);
        Enable(IDC_EXPORT_INTERLEAVE, CanInterleave());
        for (const int id : {IDC_EXPORT_VIDEO_WRITER, IDC_EXPORT_VIDEO_SETUP, IDC_EXPORT_VIDEO_LABEL,
                             IDC_EXPORT_VIDEO_NAME, IDC_EXPORT_VIDEO_BROWSE}) {
            Enable(id, ExportHasVideo);
        }
        for (const int id : {IDC_EXPORT_AUDIO_WRITER, IDC_EXPORT_AUDIO_SETUP, IDC_EXPORT_AUDIO_LABEL,
                             IDC_EXPORT_AUDIO_NAME, IDC_EXPORT_AUDIO_BROWSE}) {
            Enable(id, ExportsAudioFile());
        }
        // Matches the lists to the stored choice, which is looked up again for each row.
        for (const DeviceRow& row : rows_)
            Choose(row.list, FindDevice(row.devices, row.Chosen().id, row.Chosen().iid));
    }

    // Another video writer may be unable to interleave, which affects the audio controls too.
    void OnDeviceChosen(const DeviceRow&) override { ShowChoices(); }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_EXPORT_VIDEO: return TakeBox(command.id, ExportHasVideo);
            case IDC_EXPORT_AUDIO: return TakeBox(command.id, ExportHasAudio);
            case IDC_EXPORT_INTERLEAVE: return TakeBox(command.id, AudioTypeIsVideoType);
            // The rows are taken by position, video first, so this relies on the order in the
            // constructor and on FillRows having dropped neither.
            case IDC_EXPORT_VIDEO_BROWSE: return Browse(IDC_EXPORT_VIDEO_NAME, videoPath_, rows_[0]);
            case IDC_EXPORT_AUDIO_BROWSE: return Browse(IDC_EXPORT_AUDIO_NAME, audioPath_, rows_[1]);
            default: DeviceRowsDialog::OnCommand(command);
        }
    }

    // The flag is one of the globals, taken by reference; ShowChoices may correct it straight
    // away, and the box then shows the corrected value.
    void TakeBox(int box, int& flag) {
        flag = IsChecked(box);
        ShowChoices();
    }

    // The folder is joined as it is and so must end in a backslash: "C:\Out\" and "a.avi" give
    // "C:\Out\a.avi". A name that contains a backslash is taken as a path of its own, and the
    // folder is ignored.
    std::string TypedPath(int edit, const std::string& folder) const {
        const std::string name = GetText(edit);
        return name.find('\\') == std::string::npos ? folder + name : name;
    }

    void Browse(int edit, const std::string& folder, const DeviceRow& row) {
        GetFileNameStruct request;
        request.Owner = Hwnd();
        request.Flags = FileNameFlag::kSave;
        media::CopyText(request.Path, TypedPath(edit, folder));
        if (EXAVFILE_GetFileName(row.Chosen().id.c_str(), row.Chosen().iid.c_str(), &request)) {
            // The full path that is put into the box contains a backslash, so TypedPath later
            // takes it unchanged.
            SetText(edit, media::FieldText(request.Path));
        }
    }

    // Turns the default folder into the file's path, or says why it cannot, keeping the dialog and the
    // typed name for another try.
    bool TakePath(int edit, std::string& path, TextId whenMissing) const {
        // On entry path is the default folder. It is overwritten even when a check below fails,
        // which is why OnOk passes copies.
        path = TypedPath(edit, path);
        // The box itself is tested, because path already holds the folder and is not empty when
        // nothing was typed.
        if (GetText(edit).empty()) return Refuse(whenMissing);
        if (!IsWritablePath(path)) return Refuse(Text::ExportPathTooLong);
        if (const std::string folder(media::FolderOf(path)); !folder.empty() && !win::FolderExists(folder))
            return Refuse(Text::OutputFolderMissing, folder);
        return true;
    }

    // Returns false so that TakePath can report and fail in one statement.
    static bool Refuse(TextId reason, const std::string& subject = {}) {
        ShowMessage(reason, subject);
        return false;
    }

    void OnOk() override {
        if (!ExportHasVideo && !ExportHasAudio) return ShowMessage(Text::NothingChosenToExport);
        // Working on copies keeps the default folders for the next try when a path is refused.
        std::string video = videoPath_, audio = audioPath_;
        if (ExportHasVideo && !TakePath(IDC_EXPORT_VIDEO_NAME, video, Text::VideoFileNameMissing)) return;
        if (ExportsAudioFile() && !TakePath(IDC_EXPORT_AUDIO_NAME, audio, Text::AudioFileNameMissing)) return;
        // Windows file names ignore case, so names differing only in case would make both writers
        // use one file.
        if (ExportHasVideo && ExportsAudioFile() && media::EqualNoCase(video, audio)) {
            return ShowMessage(Text::ExportPathsEqual);
        }
        // Reached only when each path that is needed has passed; a path that is not exported keeps
        // its default folder.
        videoPath_ = video;
        audioPath_ = audio;
        End(IDOK);
    }

    std::string& videoPath_;  // both hold the default folder until OK
    std::string& audioPath_;
};

}  // namespace

const DLGPROC SetSettingsDlgProc = AppDialog::ProcedureOf<DevicesDialog>;

// The strings come in as default folders and must outlive the dialog, which holds references to
// them. They are replaced only when the user leaves with OK.
int OpenExportFileDialog(HWND owner, std::string& videoPath, std::string& audioPath) {
    return ExportDialog(videoPath, audioPath).Run("EXPORTFILEDIALOG", owner);
}

// The order matters: without video ExportHasVideo is cleared first, which makes CanInterleave
// false and so clears AudioTypeIsVideoType as well. Only if interleaving survives is audio
// switched on with it.
void FillExportDevices() {
    if (!VideoOn[CurrentQuality]) ExportHasVideo = 0;
    if (!AudioOn[CurrentQuality]) ExportHasAudio = 0;
    if (!CanInterleave()) AudioTypeIsVideoType = 0;
    if (AudioTypeIsVideoType) ExportHasAudio = 1;
}

}  // namespace corvel
