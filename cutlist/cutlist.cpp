/*
 * Exchanges edit decision lists in CMX 3600 form between files and the caller's flat records.
 * Export turns each record into a media::Edit, has the list written as text and replaces the
 * chosen file; import parses a file and goes the opposite way. Imported records own arrays
 * allocated here, so the caller has to hand them back to FreeEDL. Failures are reported to the
 * user in a message box and answered with 0, while a cancelled dialog answers 0 silently.
 */
#include "cutlist/cutlist.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <utility>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/project.h"
#include "libs/media/cmx3600.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "libs/win/file.h"
#include "libs/win/file_dialog_start.h"

namespace {

using media::Edit;
using media::EditKind;

constexpr size_t kLargestList = 16 << 20;

// Empty when the user cancels.
std::string ChooseList(void* parent, TextId title, decltype(GetOpenFileNameA)* dialog, DWORD flags) {
    // The explicit length keeps the embedded nulls, at the first of which a plain literal would
    // end. The null that c_str() adds then makes the double null that closes a dialog's filter
    // list.
    const std::string filter = MyLoadString(Text::FilterEdl) + std::string("\0*.edl\0", 7);
    char path[MAX_PATH] = "";
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = static_cast<HWND>(parent);
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrTitle = MyLoadString(title);
    request.Flags = flags | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    request.lpstrDefExt = "edl";
    return win::RunFileDialog(dialog, request) ? path : "";
}

// A null array and one that holds only the end mark both give an empty list.
std::vector<int> ToIndices(const int32_t* inputs) {
    std::vector<int> indices;
    while (inputs && *inputs != kEdlEndOfInputs) indices.push_back(*inputs++);
    return indices;
}

// The counterpart of ToIndices: {3, 7} becomes 3, 7, -1, hence the extra element. An empty list
// becomes null. FreeEDL deletes the array.
int32_t* ToInputs(const std::vector<int>& indices) {
    if (indices.empty()) return nullptr;
    auto* const inputs = new int32_t[indices.size() + 1];
    *std::copy(indices.begin(), indices.end(), inputs) = kEdlEndOfInputs;
    return inputs;
}

// A code that is neither empty nor the key code counts as a dissolve, whatever it says. Despite
// its name, TapeLength is a position and maps to `tapeEnd`.
Edit ToEdit(const _EDLItem& item) {
    const std::string_view code = media::FieldText(item.EventCode);
    const auto& tracks = item.AudioTracks;
    return {.kind = code.empty()                            ? EditKind::Clip
                    : media::EqualNoCase(code, kEdlKeyCode) ? EditKind::Key
                                                            : EditKind::Dissolve,
            .fileName = std::string(media::FieldText(item.FileName)),
            .tapeName = std::string(media::FieldText(item.TapeName)),
            .video = item.VideoTrack != 0,
            .audio = {tracks[0] != 0, tracks[1] != 0, tracks[2] != 0, tracks[3] != 0},
            .recordIn = item.RecordIn,
            .recordOut = item.RecordOut,
            .sourceIn = item.SourceIn,
            .sourceOut = item.SourceOut,
            .tapeStart = item.TapeStart,
            .tapeEnd = item.TapeLength,
            .dropFrame = item.DropFrame != 0,
            .row = item.Row,
            .inputsA = ToIndices(item.InputsA),
            .inputsB = ToIndices(item.InputsB)};
}

_EDLItem ToItem(const Edit& edit) {
    // Zeroed first, so that a clip keeps an empty event code and the fields not set below are 0.
    _EDLItem item{};
    media::CopyText(item.FileName, edit.fileName);
    media::CopyText(item.TapeName, edit.tapeName);
    if (edit.kind != EditKind::Clip)
        media::CopyText(item.EventCode, edit.kind == EditKind::Key ? kEdlKeyCode : kEdlDissolveCode);
    std::copy(edit.audio.begin(), edit.audio.end(), item.AudioTracks);
    item.VideoTrack = edit.video;
    item.RecordIn = edit.recordIn;
    item.RecordOut = edit.recordOut;
    item.TapeStart = edit.tapeStart;
    item.SourceIn = edit.sourceIn;
    item.SourceOut = edit.sourceOut;
    item.TapeLength = edit.tapeEnd;
    item.DropFrame = edit.dropFrame;
    item.InputsA = ToInputs(edit.inputsA);
    item.InputsB = ToInputs(edit.inputsB);
    item.Row = edit.row;
    // Shifted by one so that 0 stays free to mean no partner: index 4 is stored as 5, and -1 as 0.
    item.Partner = edit.partner + 1;
    return item;
}

// Answers 0 so that callers can report a failure and return it in one statement.
long Refuse(TextId text, const std::string& path, const std::string& extra = {}) {
    MyMessageBox(text, path.c_str(), extra.c_str(), kWarningBox);
    return 0;
}

}  // namespace

long Export_EDL(void* parentWindow, long count, _EDLItem* items, double framesPerSecond, int timecodeMode) {
    const std::string path =
        ChooseList(parentWindow, Text::ExportEdlTitle, GetSaveFileNameA, OFN_OVERWRITEPROMPT);
    if (path.empty()) return 0;

    media::EditList list{.edits = {}, .dropFrame = timecodeMode != 0};
    // The order is kept, because the input lists refer to records by index.
    std::transform(items, items + count, std::back_inserter(list.edits), ToEdit);
    const std::string text = WriteCmx3600(list, media::StemOf(path), framesPerSecond);
    const media::ByteSpan bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return win::ReplaceFileContents(path, bytes) ? 1 : Refuse(Text::ErrorWritingFile, path);
}

long ImportEDL(void* parentWindow, long* count, _EDLItem** items, double framesPerSecond, char* name,
               int* timecodeMode) {
    *count = 0;
    *items = nullptr;
    // A given name skips the dialog, but the messages below still appear.
    const std::string path =
        name ? name : ChooseList(parentWindow, Text::ImportEdlTitle, GetOpenFileNameA, OFN_FILEMUSTEXIST);
    if (path.empty()) return 0;

    const auto bytes = win::ReadWholeFile(path, kLargestList);
    if (!bytes) return Refuse(Text::TroubleReadingFile, path);
    const media::EditList list =
        media::ParseCmx3600({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, framesPerSecond);
    // One bad line refuses the whole list, whereas frozen events only bring a warning and the rest
    // is imported.
    if (list.badLine != 0) return Refuse(Text::BadEdlLine, path, media::Format(" %d.", list.badLine));
    if (!list.frozenEvents.empty()) {
        // Events 3 and 12 are listed as " 003, 012.", with the leading space parting them from the
        // text before.
        std::string events;
        for (const int event : list.frozenEvents)
            events += media::Format("%s %03d", events.empty() ? "" : ",", event);
        MyMessageBox(Text::EdlFreezesLeftOut, path.c_str(), (events + ".").c_str(), kWarningBox);
    }
    if (list.edits.empty()) return Refuse(Text::EdlWithoutEdits, path);

    *items = new _EDLItem[list.edits.size()];
    *count = std::transform(list.edits.begin(), list.edits.end(), *items, ToItem) - *items;
    // At other rates the caller's mode is left as it was.
    if (media::IsDropFrameRate(framesPerSecond)) *timecodeMode = list.dropFrame;
    return 1;
}

void FreeEDL(void*, long* count, _EDLItem** items) {
    // The count is zeroed as it is read and the pointer below likewise, so a second call, or one
    // after a failed import, finds nothing to free.
    for (const _EDLItem& item : std::span(*items, std::exchange(*count, 0))) {
        delete[] item.InputsA;
        delete[] item.InputsB;
    }
    delete[] std::exchange(*items, nullptr);
}
