// One recording, from the opening of its files until they are in the library. Main thread.
#pragma once

#include <string>
#include <vector>

#include "editor/capture/recorders.h"

namespace corvel {

struct ItemStruct;
struct SourceStruct;

class CaptureRun : win::Pinned {
public:
    // The paths lack their extension. A length of 0 records until Finish.
    CaptureRun(const Recorders& recorders, std::string videoPath, std::string audioPath, int lengthFrames);
    // Takes back whatever was not finished, and turns pass-through on again.
    ~CaptureRun();

    // Opens the files and queues the recorders. Both report their failures.
    bool Prepare();
    bool Start();

    enum class State { Recording, Complete, Broken };
    struct Progress {
        State state;
        int positionMs;
    };
    Progress Poll() const;

    // Stops, and gives each file a bin item with the notes; picture and sound become partners.
    void Finish(const std::string& notes);

private:
    struct File {
        bool video = false;
        std::string wantedPath{};
        PluginPath path{};  // as the writer completed it
        HMODULE module = nullptr;
        void* handle = nullptr;
        bool added = false;
    };

    std::vector<bool> DrivenMedia() const;
    uint32_t KindOf(const File& file) const;
    void ReleaseSources();
    void ReopenSources();
    bool OpenFile(File& file);
    bool AddFile(File& file);
    bool CloseFile(File& file);
    void Discard(File& file);
    void Stop();
    ItemStruct* TakeIntoLibrary(File& file, const std::string& notes);

    const Recorders& recorders_;
    const int lengthFrames_;
    std::vector<File> files_;
    std::vector<SourceStruct*> released_;  // closed, since their files may be written over
    bool queued_ = false;
};

}  // namespace corvel
