#include "editor/capture/thumbnail_file.h"

#include <algorithm>

#include "callback/texts/engine.h"
#include "editor/capture/clip_names.h"
#include "editor/engine/effect_host.h"
#include "editor/model/device_formats.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/source_opening.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {

bool NeedsThumbnail(const SourceStruct& source, bool rebuild) {
    return source.IsMedia() && !source.Items.empty() && source.Open[kFinalFiles] &&
           (rebuild || !source.Open[kThumbnailFiles]);
}

int ThumbnailLengthMs(const SourceStruct& source) {
    const int frameMs = FramesToMsAt(VideoWritingFormats[kThumbnailFiles], 1);
    if (source.IsStill) return frameMs;
    ItemStruct whole;
    whole.Source = const_cast<SourceStruct*>(&source);
    whole.Track = source.HasVideo ? TrackKind::Video : TrackKind::Audio;
    return std::max(SourceLength(&whole), frameMs);
}

ThumbnailFile::~ThumbnailFile() {
    for (const ItemList* list : {&videoItems_, &audioItems_}) {
        for (ItemStruct* item : *list) FreeItem(item);
    }
}

bool ThumbnailFile::Prepare() {
    const WriterTarget writer(source_->HasVideo, kThumbnailFiles);
    request_ = {.writerId = writer.id,
                .writerIid = writer.iid,
                .videoFormat = VideoWritingFormats[kThumbnailFiles],
                .audioFormat = AudioWritingFormats[kThumbnailFiles],
                .endMs = ThumbnailLengthMs(*source_),
                .videoItems = &videoItems_,
                .audioItems = &audioItems_,
                .video = source_->HasVideo,
                .audio = source_->HasAudio};
    DropPresentFile();
    return ChoosePath() && (!request_.video || MakeItem(true)) && (!request_.audio || MakeItem(false));
}

void ThumbnailFile::DropPresentFile() {
    const SourceFile present(*source_, kThumbnailFiles);
    const bool wasOpen = source_->Open[kThumbnailFiles];
    CloseSourceReaders(source_, kThumbnailFiles);
    source_->FileName[kThumbnailFiles].clear();
    source_->GivenName[kThumbnailFiles].clear();
    // The user may have named a final file as the thumbnail.
    if (wasOpen && !FindSourceByName(present.path, Library)) present.Delete();
}

bool ThumbnailFile::ChoosePath() {
    const WriterTarget writer(request_.video, kThumbnailFiles);
    const auto directory = std::ranges::find_if(writer.directories, [&](const std::string& candidate) {
        return request_.endMs <= FreeTimeMs(writer.id, writer.iid, candidate,
                                            request_.video ? &request_.videoFormat : nullptr,
                                            request_.video ? nullptr : &request_.audioFormat);
    });
    if (directory == writer.directories.end()) {
        ShowMessage(request_.video ? Text::VideoDrivesFull : Text::AudioDrivesFull);
        return false;
    }
    const auto name = writer.FreeName(MainWindow, BareNameOf(source_->FileName[kFinalFiles]));
    if (!name) ShowMessage(Text::CannotWriteFile, *directory);
    if (name) request_.path = media::JoinPath(*directory, *name);
    return name.has_value();
}

// An item of its own, so that no trim, speed, crop or level of the user's gets into the file.
bool ThumbnailFile::MakeItem(bool video) {
    // A source with both halves would be split in two.
    const media::ScopedValue oneHalf(video ? source_->HasAudio : source_->HasVideo, false);
    ItemStruct* const item = AddUnlistedItem(
        Library, source_, {.videoRow = video ? 0 : -1, .audioRow = video ? -1 : 0, .out = request_.endMs});
    if (item) ItemListAdd(video ? videoItems_ : audioItems_, item);
    return item != nullptr;
}

void ThumbnailFile::Render() {
    const media::ScopedValue quality(RenderQuality, kFinalQuality);
    result_ = ExportComposition(request_, nullptr, &writtenPath_);
}

bool ThumbnailFile::Conclude() {
    if (result_ != ExportResult::Written) {
        PluginPath partial(writtenPath_);
        if (!partial.Empty())
            EXAVFILE_DeleteFile(request_.writerId.c_str(), request_.writerIid.c_str(), &partial);
        return false;
    }
    // Opening takes these from the files, while the source may stand for one half of its final file.
    const media::ScopedValue hasVideo(source_->HasVideo, request_.video);
    const media::ScopedValue hasAudio(source_->HasAudio, request_.audio);
    const media::ScopedValue isStill(source_->IsStill, bool{source_->IsStill});
    source_->GivenName[kThumbnailFiles] = writtenPath_;
    AskForMissingFiles = true;
    return AddMediaItem(Library, {.names = {source_->FileName[kFinalFiles], writtenPath_},
                                  .wanted = {true, true},
                                  .wantAudio = request_.audio,
                                  .wantVideo = request_.video,
                                  .reopen = source_}) != nullptr;
}

}  // namespace corvel
