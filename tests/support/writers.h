// Writers and their settings called directly, and the bytes of the files that they make.
#pragma once

#include "libs/media/bytes.h"
#include "libs/win/dialog.h"
#include "tests/support/plugins.h"

namespace test {

using media::Bytes;
using media::ByteSpan;
using Frames = std::vector<Bytes>;

// Extra data as 32-bit words.
OwnedImageFormat WithWords(ImageFormatStruct format, std::initializer_list<int32_t> extra);
std::vector<int32_t> WordsOf(const ImageFormatStruct& format);

// The position of the first such code in a file's bytes, and the word at a position.
size_t Find(ByteSpan file, std::string_view code, size_t from = 0);
uint32_t WordAt(ByteSpan file, size_t position);
void SetWord(Bytes& file, size_t position, uint32_t word);

class WritingFile : win::Pinned {
public:
    WritingFile(std::string_view plugin, std::string_view name, OpenFileForWriteStruct request);
    WritingFile(std::string_view plugin, std::string_view name, const ImageFormatStruct& format)
        : WritingFile(plugin, name, {.FrameCount = 1, .ImageFormat = format}) {}
    ~WritingFile();

    explicit operator bool() const { return handle != nullptr; }
    // Fails the test when the writer changes the frame.
    bool Write(ImageFormatStruct format, const Bytes& frame, uint32_t flags = 0) const;
    bool WriteAll(const ImageFormatStruct& format, const Frames& frames) const;
    bool WriteSound(const AudioFormatStruct& format, std::span<const int16_t> samples) const;
    bool Close();

    HMODULE module;
    PluginPath path;
    void* handle = nullptr;
    WritingFileInfoStruct info;
};

struct Negotiated {
    int answer;
    int result;
    OwnedImageFormat image;
    AudioFormatStruct audio;
};
Negotiated Negotiate(std::string_view plugin, uint32_t flags, const ImageFormatStruct& input = {});

// As the user would, with the notification.
void Pick(const win::Controls& dialog, int comboBox, int index);
void Click(const win::Controls& dialog, int button);

}  // namespace test
