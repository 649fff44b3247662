// The two entry points of tapelog.dll.
#include <cmath>

#include "callback/include/texts.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "pluginhost/include/playing.h"
#include "pluginhost/include/tape.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job_start.h"

namespace {

using tape::DeviceGroup;

std::string TextOf(const char* text) {
    return text ? text : "";
}

std::vector<std::string> FolderList(const char* const* folders) {
    std::vector<std::string> list;
    for (; folders && *folders; ++folders) list.emplace_back(*folders);
    return list;
}

// A group with a null among its seven values is dropped whole.
DeviceGroup Group(const char* writerId, const char* writerIid, void* writerFormat, const char* const* folders,
                  const char* recorderId, const char* recorderIid, void* recorderFormat) {
    if (!writerId || !writerIid || !writerFormat || !folders || !recorderId || !recorderIid ||
        !recorderFormat) {
        return {};
    }
    return {writerId, writerIid, writerFormat, FolderList(folders), recorderId, recorderIid, recorderFormat};
}

void TakeRate(double rate) {
    if (rate >= 0.5) tape::FrameRate = static_cast<int>(rate + 0.5);
}

std::string PlayerName(HMODULE player) {
    const auto query = FIND_EXPORT(player, AVFILE_QueryInterfacePlaying);
    if (!query) return tape::kSoftwarePlaylist;
    InterfaceInfoStruct info{};
    query(&info);
    return std::string(media::FieldText(info.DeviceID));
}

}  // namespace

CORVEL_EXPORT HWND BatchCapture(HWND, const BatchCaptureRecord* clips, int count,
                                int (*done)(BatchCaptureRecord*, int, int), const char* videoWriterId,
                                const char* videoWriterIid, ImageFormatStruct* videoWriterFormat,
                                const char* const* videoFolders, const char* videoRecorderId,
                                const char* videoRecorderIid, ImageFormatStruct* videoRecorderFormat,
                                const char* audioWriterId, const char* audioWriterIid,
                                AudioFormatStruct* audioWriterFormat, const char* const* audioFolders,
                                const char* audioRecorderId, const char* audioRecorderIid,
                                AudioFormatStruct* audioRecorderFormat, HWND monitor, int percentOfDrive,
                                const char* defaultName, HINSTANCE, float frameRate) {
    auto job = std::make_unique<tape::TapeJob>();
    job->batch = true;
    job->batchDone = done;
    if (clips && count > 0) job->given.assign(clips, clips + count);
    TakeRate(frameRate);
    job->rowRate = tape::ExactRate(tape::FrameRate);
    job->dropFrameDisplay = tape::FrameRate == 30;
    job->recordCommand = tape::kRecordCapture;
    job->title = "Batch Capture";
    job->monitor = monitor;
    job->defaultName = TextOf(defaultName);
    job->percentOfDrive = percentOfDrive;
    // CaptureCard.dat knows the recorder as the editor names it, whether or not its group is complete.
    job->videoDeviceName = TextOf(videoRecorderId);
    job->audio = Group(audioWriterId, audioWriterIid, audioWriterFormat, audioFolders, audioRecorderId,
                       audioRecorderIid, audioRecorderFormat);
    job->video = Group(videoWriterId, videoWriterIid, videoWriterFormat, videoFolders, videoRecorderId,
                       videoRecorderIid, videoRecorderFormat);
    // The recording formats become the job's, to change; their extra data stays the editor's until then.
    if (job->video.recorderFormat) {
        job->recording.image = *videoRecorderFormat;
        job->video.recorderFormat = &job->recording.image;
    }
    if (job->audio.recorderFormat) {
        job->recording.audio = *audioRecorderFormat;
        job->audio.recorderFormat = &job->recording.audio;
    }
    return tape::StartJob(std::move(job));
}

CORVEL_EXPORT HWND ToTapedeck(HWND, int (*done)(int), HMODULE videoPlayer, void* videoPlaylist,
                              ImageFormatStruct* videoFormat, int startFrame, int frameCount,
                              HMODULE audioPlayer, void* audioPlaylist, AudioFormatStruct* audioFormat,
                              int startSample, int sampleCount, HWND monitor, int timelineOffsetFrames,
                              HINSTANCE, int, const char* programFile) {
    if ((!videoFormat && !audioFormat) || (videoFormat && videoFormat->Scale == 0)) {
        tape::ShowTapeMessage(Text::TapeNoPlaybackDevice, false);
        return nullptr;
    }
    auto job = std::make_unique<tape::TapeJob>();
    job->batch = false;
    job->printDone = done;
    job->programFile = TextOf(programFile).substr(0, MAX_PATH);
    job->videoDeviceName = PlayerName(videoPlayer);
    if (videoFormat) TakeRate(static_cast<double>(videoFormat->Rate) / videoFormat->Scale);
    job->programRate = job->rowRate = videoFormat
                                          ? static_cast<double>(videoFormat->Rate) / videoFormat->Scale
                                          : tape::ExactRate(tape::FrameRate);
    job->dropFrameDisplay = tape::FrameRate == 30;
    job->recordCommand = tape::kRecordPrint;
    job->title = "Print to Tape";
    job->monitor = monitor;
    if (videoPlayer && videoPlaylist && videoFormat) {
        job->videoPlayer = videoPlayer;
        job->videoPlaylist = videoPlaylist;
        job->videoStart = startFrame;
        job->videoLength = frameCount;
    }
    if (audioPlayer && audioPlaylist && audioFormat) {
        job->audioPlayer = audioPlayer;
        job->audioPlaylist = audioPlaylist;
        job->audioSampleRate = audioFormat->SamplesPerSecond;
        job->audioChannels = audioFormat->Channels;
        job->audioStartSamples = startSample;
        job->audioLengthSamples = sampleCount;
    }
    job->timelineOffset = timelineOffsetFrames;
    return tape::StartJob(std::move(job));
}
