// The host's own programs (ffmpeg, ImageMagick, sox), which make test media and judge ours.
#pragma once

#include <string>
#include <vector>

#include "libs/media/bytes.h"

namespace test {

// Runs a shell command in the current directory, so name files there by their bare names. Answers what it
// printed; a command that fails also fails the test.
std::string Shell(const std::string& command);
// `ffmpeg -v error -y` with these arguments.
void Ffmpeg(const std::string& arguments);

// 32-bit pixels as the product holds them: blue first, bottom row first.
struct Picture {
    int width = 0;
    int height = 0;
    media::Bytes pixels;

    // Blue, green, red and alpha; `y` counts from the top.
    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
};

// Every frame of a movie or image, as ffmpeg decodes it.
std::vector<Picture> DecodeFrames(const std::string& name);
// In the format that the name's extension says.
void SavePicture(const Picture& picture, const std::string& name);
// What the desk's display shows.
Picture Screenshot();

// A file's sound as ffmpeg decodes it: interleaved, at its own rate and channel count.
std::vector<int16_t> DecodeSamples(const std::string& name);

// Records what reaches the desk's sound output, as 48 kHz stereo, from construction until Stop. The sound
// server hands it on in blocks of about `latencyMs`.
class SoundRecorder {
public:
    explicit SoundRecorder(int latencyMs = 50);
    ~SoundRecorder();
    // What has arrived so far.
    std::vector<int16_t> Heard() const;
    // How much of it, in 48 kHz frames: cheap enough to ask every millisecond.
    int64_t HeardFrames() const;
    // Also leaves it in "heard.wav".
    std::vector<int16_t> Stop();

private:
    std::string processId_;
};

}  // namespace test
