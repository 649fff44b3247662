/*
 * Lets the editor's model run in tests without windows, playback or real effects. File calls go to
 * a private copy of the plug-in host, questions to the user are recorded and answered from a
 * queue, and the hooks either do a simple version of the work on the item lists or nothing.
 * ModelTest sets the global settings before each test and afterwards checks that no message,
 * effect instance or open file is left over. Its helpers write small clip files and add them to
 * the library or the timeline.
 */
#include "tests/editor/model/headless_editor.h"

#include <utility>

#include "editor/base/program.h"
#include "editor/model/device_formats.h"
#include "editor/model/hooks.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/vxfile.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"

namespace {

// A copy of the plug-in host that has the reader of ".clip" files beside it.
HMODULE Host() {
    // Loaded and filled once, on first use, then shared by all tests of the process.
    static const HMODULE host = [] {
        const HMODULE loaded = test::LoadPrivateHost({test::Fake("described_reader.vxf")});
        // The host call wants twelve buffers for ids; their contents aren't used here.
        char d[12][kIdLength] = {};
        CALL_PLUGIN(loaded, LoadAllFileDlls, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9],
                    d[10], d[11], "");
        return loaded;
    }();
    return host;
}

}  // namespace

// The calls that depend on the host's tables go to that copy.
int EXAVFILE_OpenFileForRead(char* id, char* iid, HMODULE* module, void** handle, char*, char*, void**,
                             void**, PluginPath* path, ImageFormatStruct* image, AudioFormatStruct* audio,
                             int option) {
    // The parameters without a name are dropped, and the host gets null for them.
    return CALL_PLUGIN(Host(), EXAVFILE_OpenFileForRead, id, iid, module, handle, nullptr, nullptr, nullptr,
                       nullptr, path, image, audio, option);
}
int FILE_GetDeviceIDReadingFromExtension(char* id, const char* extension, int index) {
    return CALL_PLUGIN(Host(), FILE_GetDeviceIDReadingFromExtension, id, extension, index);
}
int EXAVFILE_DeleteFile(const char* id, const char* iid, PluginPath* path) {
    return CALL_PLUGIN(Host(), EXAVFILE_DeleteFile, id, iid, path);
}

namespace corvel {
namespace {

// Records the question first, so even one without a prepared answer shows up in TakeMessages.
// Answers are used in the order queued; with none left, the caller's default applies.
int Answer(int question, int otherwise) {
    ShownMessages.push_back(question);
    if (Answers.empty()) return otherwise;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

// Goes through the video and audio items and moves those that pass the test. A start is snapped to
// a frame and held at 0, so 200 moved by -500 gives 0. Indexes are invalidated for the items that
// stay, too.
template <class Test>
void ShiftItems(int deltaMs, Test test) {
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        for (ItemStruct* item : *list) {
            if (test(*item)) item->Start = std::max(SnapToFrame(item->Start + deltaMs), 0);
            InvalidateItemIndexes(item);
        }
    }
}

}  // namespace

int AppMessageBox(TextId text, const std::string&, const std::string&, UINT flags) {
    // The mask leaves only the kind of buttons, so an icon flag doesn't turn a plain notice into a
    // question. Questions default to No.
    ++ShownMessageCount;
    return Answer(static_cast<int>(text), (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDNO);
}
int AskYesToAll(const std::string&) {
    return Answer(kYesToAllDialog, IDCANCEL);
}
void PostCommand(UINT, LPARAM) {}

namespace hooks {

// Items that only touch don't collide: one ending at 1000 and one starting at 1000 may share a
// row.
ItemStruct* FindCollidingItem(const ItemStruct* item, const ItemList& list) {
    for (ItemStruct* other : list) {
        if (other != item && other->Row == item->Row && other->Start < item->End() &&
            item->Start < other->End())
            return other;
    }
    return nullptr;
}

// The given item keeps its row and the others give way. If it overlaps B in its own row 0 and B
// overlaps C in row 1, B goes to row 1 and then pushes C to row 2. It ends because row numbers
// only grow.
void RestackRows(ItemStruct* item, ItemList& list) {
    while (ItemStruct* other = FindCollidingItem(item, list)) {
        ++other->Row;
        InvalidateItemIndexes(other);
        RestackRows(other, list);
    }
}

// An item that spans the given time stays where it is, both here and in RippleShiftBefore.
void RippleShiftAfter(int timeMs, int deltaMs) {
    ShiftItems(deltaMs, [=](const ItemStruct& item) { return item.Start >= timeMs; });
}
void RippleShiftBefore(int timeMs, int deltaMs) {
    ShiftItems(deltaMs, [=](const ItemStruct& item) { return item.End() <= timeMs; });
}
void TrimItemOut(ItemStruct* item, int deltaMs) {
    item->Out += deltaMs;
}

bool OpenEffectInstance(ItemStruct* item) {
    ++OpenInstances;
    // The item's own address serves as a handle that isn't null, and closing checks that it is
    // still there. A transition has two inputs.
    item->EffectInstance = item;
    item->InputCount = item->Source->Kind == SourceKind::Transition ? 2 : 1;
    return true;
}

void CloseEffectInstance(ItemStruct* item) {
    EXPECT_EQ(item->EffectInstance, item);
    --OpenInstances;
    // The block must be freed by the allocator that made it, and the source's kind of module
    // decides which.
    if (item->Source->UsesGlobalParamBlocks()) {
        GlobalFree(item->ParamBlock);
    } else {
        std::free(item->ParamBlock);
    }
    DeleteFileA(item->PrivateDataFile.c_str());
}

bool LoadEffectModule(SourceStruct*) {
    return true;
}
bool GetEffectInfo(ItemStruct*) {
    return false;
}
bool CancelPreviewRequests() {
    return true;
}
// From here on the hooks do nothing, since there is no playback or window to keep up to date.
void StopPlayback() {}
void RefreshPlayback(int, int, bool) {}
void RebuildChangedSpan(int, int, bool) {}
void ReopenPlaylists() {}
void CloseProjectPlaylists() {}
void ForgetPreviewedItem(const ItemStruct*) {}
void UpdatePlayingGraphs(ItemStruct*) {}
void UnprepareEffectFromPlaylist(ItemStruct*) {}
void UnprepareMediaFromPlaylist(ItemStruct*) {}
void ReadFilterName(ItemStruct*) {}
void FreeFilterData(ItemStruct*) {}
void AudioCrossfade(ItemStruct*, ItemStruct*) {}
void PlaceItemWindow(ItemStruct*) {}
void RedrawItemWindow(ItemStruct*) {}
void DestroyItemWindow(ItemStruct*) {}
void UpdateItemWindows() {}
void RepaintComposition() {}
void RebuildCompositionWindow() {}
void RefreshBinWindows() {}
void ForgetBinItem(const ItemStruct*) {}
void CurrentItemCleared() {}
void RebuildUndoMenu() {}
void EnablePasteCommands(bool) {}

}  // namespace hooks

// The rate is a fraction: 25 over 1 gives frames of 40 ms, to which item positions are snapped.
void SetProjectRate(int rate, int scale) {
    VideoWritingFormats[kFinalFiles].Rate = rate;
    VideoWritingFormats[kFinalFiles].Scale = scale;
}

ModelTest::ModelTest() : folder(test::Scratch("media\\")) {
    Host();
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string pictures = test::InSourceTree("editor\\model\\shipped\\");
    // TRUE makes the copy fail where the file exists, so later tests keep the first copy and the
    // result is ignored.
    for (const std::string& name : win::ListFiles(pictures + "*")) {
        CopyFileA((pictures + name).c_str(), (ProgramDirectory() + name).c_str(), TRUE);
    }
    SetProjectRate(25, 1);
    AudioPlaylistFormats[kFinalFiles].SamplesPerSecond = 48000;
    AudioPlaylistFormats[kFinalFiles].Channels = 2;
    UndoLevel = 8;
    VideoInSMPTE = OpenFinals = 1;
    AskForMissingFiles = true;
    // Settings are global and outlive a test, so each one starts by putting them back.
    ImportMediaDirectories = EffectsDirectories = TransDirectories = {};
    GraphicsDirectories = VideoDirectories[kFinalFiles] = AudioDirectories[kFinalFiles] = {folder};
}

ModelTest::~ModelTest() {
    // Closing comes first, because it releases the items and files that the checks below count,
    // and any question it asks is still caught. A test must take the messages it expects before it
    // ends. The counters are reset even on failure, so one leak isn't reported by the next test as
    // well.
    CloseProject();
    EXPECT_EQ(TakeMessages(), std::vector<int>());
    EXPECT_EQ(std::exchange(OpenInstances, 0), 0) << "items were leaked";
    Answers.clear();
    for (const std::string& name : win::ListFiles(folder + "*")) {
        EXPECT_TRUE(DeleteFileA((folder + name).c_str())) << name << " is still open";
    }
}

// A clip is just six numbers as text, in an order that the reader plug-in has to share.
std::string ModelTest::WriteClip(const std::string& name, const Clip& clip) const {
    const std::string text = media::Format("%d %d %d %d %d %d", clip.frames, clip.samples, clip.channels,
                                           clip.offersRgba, clip.tapeStartMs, clip.tapeEndMs);
    EXPECT_TRUE(win::WriteWholeFile(folder + name, media::AsBytes(text)));
    return folder + name;
}

SourceStruct* ModelTest::OpenClip(const std::string& name, const Clip& clip) const {
    return AddMediaItem(Library, {.names = {WriteClip(name, clip)}});
}

// The module is a clip file with another extension. It need not be a real library, because the
// LoadEffectModule hook reports success without loading anything.
SourceStruct* ModelTest::OpenModule(SourceKind kind) const {
    return AddMediaItem(
        Library, {.names = {WriteClip(kind == SourceKind::Effect ? "blur.vfx" : "mix.tra")}, .kind = kind});
}

// No file is written for the name, so it suits tests of missing media.
SourceStruct* ModelTest::Offline(const std::string& name) {
    return AddMediaItem(Library, {.names = {name}, .wanted = {}, .wantAudio = false});
}

ItemStruct* ModelTest::AddAt(int row, int startMs, int lengthMs, SourceStruct* source) {
    return AddItemFromSource(
        Library, source ? source : Offline(),
        {.videoRow = row, .audioRow = row, .start = startMs, .out = lengthMs, .name = "Clip"});
}

ItemStruct* ModelTest::DropModule(SourceKind kind, int row, int startMs, int lengthMs) const {
    return AddItemFromSource(
        Library, OpenModule(kind),
        {.place = true, .videoRow = row, .start = startMs, .out = lengthMs, .effectNumber = 1});
}

// The list and the flag in each item must agree, so the old flags are cleared before the new ones
// are set; an item in both selections ends up selected.
void ModelTest::Select(std::initializer_list<ItemStruct*> items) {
    for (ItemStruct* item : SelectedItems) item->Selected = false;
    SelectedItems = ItemList::Items(items);
    for (ItemStruct* item : items) item->Selected = true;
}

std::vector<int> ModelTest::TakeMessages() {
    return std::exchange(ShownMessages, {});
}

}  // namespace corvel
