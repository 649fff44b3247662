/*
 * Runs the host's programs through Wine and exchanges data with them in files in the current
 * directory. Shell is the way out for all of them: the other functions build a command line, let
 * it write a file, and read that file back. SoundRecorder differs in that its program stays in the
 * background, and its file is read while it grows.
 */
#include "tests/support/tools.h"

#include <gtest/gtest.h>

#include <atomic>

#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace test {
namespace {

// Wine's way out to the host: runs a program and answers its exit status.
using SpawnFunction = LONG WINAPI(const char* const* arguments, int wait);

std::string UniqueName(const char* extension) {
    // Atomic, so calls from several threads get different names.
    static std::atomic<int> count = 0;
    return media::Format("tool%d.%s", ++count, extension);
}

media::Bytes TakeFile(const std::string& name) {
    media::Bytes bytes = ReadBytes(name);
    DeleteFileA(name.c_str());
    return bytes;
}

std::vector<int16_t> AsSamples(media::ByteSpan bytes) {
    // Rounds down: 7 bytes give 3 samples. A recording may be read while its last sample is half
    // written.
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::copy_n(bytes.data(), samples.size() * sizeof(int16_t), reinterpret_cast<uint8_t*>(samples.data()));
    return samples;
}

}  // namespace

std::string Shell(const std::string& command) {
    static auto* const spawn =
        win::FindExport<SpawnFunction>(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp");
    static auto* const unixName =
        win::FindExport<char*(const wchar_t*)>(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!spawn || !unixName) {
        ADD_FAILURE() << "the outside tools are reached through Wine";
        return "";
    }
    const std::string output = UniqueName("out");
    // The redirections belong to the braces, so the output file is made after the cd, in the
    // directory where TakeFile reads it. The newline ends the command before the closing brace,
    // and the empty input keeps a program from waiting for keys.
    const std::string script = media::Format("cd '%s' && { %s\n} </dev/null >%s 2>&1", unixName(L"."),
                                             command.c_str(), output.c_str());
    // With pipefail a failure early in a pipe counts too, not just that of its last program.
    const char* arguments[] = {"/bin/bash", "-o", "pipefail", "-c", script.c_str(), nullptr};
    const LONG status = spawn(arguments, TRUE);
    std::string printed(media::AsText(TakeFile(output)));
    EXPECT_EQ(status, 0) << command << '\n' << printed;
    return printed;
}

void Ffmpeg(const std::string& arguments) {
    Shell("ffmpeg -nostdin -v error -y " + arguments);
}

std::vector<Picture> DecodeFrames(const std::string& name) {
    Picture frame;
    const std::string size = Shell(
        "ffprobe -v quiet -select_streams v:0 -show_entries stream=width,height -of csv=p=0 '" + name + "'");
    if (std::sscanf(size.c_str(), "%d,%d", &frame.width, &frame.height) != 2 ||
        frame.width * frame.height <= 0) {
        ADD_FAILURE() << name << " holds no picture";
        return {};
    }
    const std::string raw = UniqueName("raw");
    // Passthrough neither repeats nor drops frames to even out the rate, so the count is the
    // file's own. The flip puts the bottom row first, as Picture wants it.
    Ffmpeg("-i '" + name + "' -fps_mode passthrough -vf format=bgra,vflip -f rawvideo " + raw);
    const media::Bytes bytes = TakeFile(raw);

    std::vector<Picture> frames;
    const size_t frameSize = static_cast<size_t>(frame.width) * frame.height * 4;
    // A 320 by 240 frame takes 307,200 bytes; a remainder shorter than a frame is left out.
    for (media::ByteReader reader(bytes); reader.Remaining() >= frameSize;) {
        const media::ByteSpan pixels = reader.Take(frameSize);
        frames.push_back({frame.width, frame.height, {pixels.begin(), pixels.end()}});
    }
    return frames;
}

void SavePicture(const Picture& picture, const std::string& name) {
    const std::string raw = UniqueName("raw");
    WriteBytes(raw, picture.pixels);
    // The raw pixels have their bottom row first and the program reads from the top, hence the
    // flip.
    Shell(media::Format("convert -size %dx%d -depth 8 bgra:%s -flip '%s'", picture.width, picture.height,
                        raw.c_str(), name.c_str()));
}

Picture Screenshot() {
    const std::string name = UniqueName("ppm");
    Shell("import -silent -window root -depth 8 " + name);
    std::vector<Picture> frames = DecodeFrames(name);
    DeleteFileA(name.c_str());
    return frames.empty() ? Picture{} : std::move(frames.front());
}

std::vector<int16_t> DecodeSamples(const std::string& name) {
    const std::string raw = UniqueName("raw");
    Ffmpeg("-i '" + name + "' -vn -f s16le " + raw);
    return AsSamples(TakeFile(raw));
}

// The file is created before the recorder starts in the background, so it can be read at once. The
// shell prints only the recorder's process id, which Stop and the destructor need to end it.
SoundRecorder::SoundRecorder(int latencyMs)
    : processId_(Shell(media::Format(": >heard.raw; parec -d null.monitor --latency-msec=%d --format=s16le "
                                     "--rate=48000 --channels=2 >heard.raw 2>/dev/null & echo $!",
                                     latencyMs))) {
    // Waits for the first data, so that sound played after construction isn't lost while the
    // recorder starts.
    EXPECT_TRUE(WaitUntil([this] { return !Heard().empty(); })) << "the sound server records nothing";
}

SoundRecorder::~SoundRecorder() {
    if (!processId_.empty()) Shell("kill " + processId_);
}

std::vector<int16_t> SoundRecorder::Heard() const {
    return AsSamples(ReadBytes("heard.raw"));
}

int64_t SoundRecorder::HeardFrames() const {
    WIN32_FILE_ATTRIBUTE_DATA file;
    // Asks only for the file's size and reads none of it: 192,000 bytes are 48,000 frames, one
    // second.
    if (!GetFileAttributesExA("heard.raw", GetFileExInfoStandard, &file)) return 0;
    constexpr int kFrameBytes = 2 * sizeof(int16_t);
    return ((int64_t{file.nFileSizeHigh} << 32) | file.nFileSizeLow) / kFrameBytes;
}

std::vector<int16_t> SoundRecorder::Stop() {
    // What is still on its way through the sound server arrives within half a second of recording.
    const size_t enough = Heard().size() + 48000;
    EXPECT_TRUE(WaitUntil([&] { return Heard().size() >= enough; }));
    // Empties the id, so the destructor doesn't kill the process a second time.
    Shell("kill " + std::exchange(processId_, ""));
    Shell("sox -V1 -t s16 -r 48000 -c 2 heard.raw heard.wav");
    return Heard();
}

}  // namespace test
