/*
 * Drives effect modules that do their work through one exported function, which gets an effect
 * number, a selector and a record. Most entry points here build a Call, which loads the item's
 * state and parameter block into the record and after a successful call stores what the plug-in
 * left there. The item's EffectState and ParamBlock are thus what links one call to the next.
 * Query and GetInfo bypass Call because their selectors take records of other types. Execute alone
 * works on the caller's frame buffers and parameters, and runs under a mutex.
 */
#include <algorithm>
#include <cstring>

#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/base/program.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/playlists.h"
#include "editor/model/project.h"
#include "editor/ui/app_windows.h"
#include "libs/media/text.h"
#include "libs/render/pixels.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"

namespace corvel::single_entry {
namespace {

constexpr DWORD kExecuteWaitStepMs = 500;

// Null when the module lacks the export, so a caller has to test the result before calling through
// it.
auto* EntryOf(const SourceStruct& source) {
    return FIND_EXPORT(source.Module, ENTRYPOINT);
}

// The size is asked of the heap, so it can exceed what the plug-in requested when it allocated the
// block. A null block gets size 0, which keeps the two fields in step.
void TakeBlock(ItemStruct* item, HGLOBAL block) {
    item->ParamBlock = block;
    item->ParamBlockSize = block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
}

// One call's record, with the buffers that it points to.
class Call : win::Pinned {
public:
    // The record points into this object's own directory_, and later into bitmap_, so a Call must
    // stay where it was built until the plug-in returns.
    explicit Call(ItemStruct* item) : item_(item) {
        media::CopyText(directory_, ProgramDirectory());
        record.Params = item->ParamBlock;
        record.InstanceValue = item->EffectState;
        record.RenderQuality = RenderQuality;
        record.MainWindow = MainWindow;
        record.ProgramDirectory = directory_;
    }

    void SetSizes(SIZE output, SIZE input) {
        record.Width = output.cx;
        record.Height = output.cy;
        record.InputWidth = input.cx;
        record.InputHeight = input.cy;
    }

    void SetProjectSizes() { SetSizes(ProjectFrameSize(), SourceFrameSize(*item_->Source)); }

    void SetTimes(const EffectCall& call, const BITMAPINFOHEADER& header) {
        record.Frame = call.Position;
        record.FrameCount = call.Length;
        record.StartFrame = call.Start;
        record.CompositionLength = item_->OnComposition ? call.CompositionLength : 0;
        record.Rate = EffectRate();
        record.Scale = kEffectRateScale;
        record.Flags = call.Flags & ~FieldFlag::kMask;
        // The XOR flips only the field order bit of the output's flags. The mask above has already
        // removed the caller's field bits, so the two sets can't mix.
        if (Fielded) record.Flags |= OutputFieldFlags() ^ FieldFlag::kEvenFirst;
        bitmap_.info.bmiHeader = header;
        record.BitmapInfo = &bitmap_.info;
    }

    // Zero from the plug-in means success. On failure, or without an entry point, the item keeps
    // its former state and block.
    bool Run(EntrySelector selector) {
        const auto entry = EntryOf(*item_->Source);
        if (!entry || entry(item_->EffectNumber, selector, &record) != 0) return false;
        item_->EffectState = static_cast<uint32_t>(record.InstanceValue);
        // Execute runs on the parameters of the effect call, not on the item's block, so taking
        // them back would replace the block that the item holds.
        if (selector != EntrySelector::Execute) TakeBlock(item_, record.Params);
        return true;
    }

    EntryRecord record;

private:
    ItemStruct* const item_;
    char directory_[kPathLength] = {};
    // BITMAPINFO ends in a single colour; the 255 after it make room for a full 256-colour table.
    struct {
        BITMAPINFO info;
        RGBQUAD moreColors[255];
    } bitmap_{};
};

void RunAtProjectSize(ItemStruct* item, EntrySelector selector) {
    Call call(item);
    call.SetProjectSizes();
    call.Run(selector);
}

}  // namespace

bool IsExportedBy(const SourceStruct& source) {
    return EntryOf(source) != nullptr;
}

// Unlike in Run, the plug-in's own return value is passed on, and 0 also stands for a module
// without the entry point. No item exists yet, so the effect number is 0.
int Query(const SourceStruct& source) {
    const auto entry = EntryOf(source);
    char directory[kPathLength] = {};
    media::CopyText(directory, ProgramDirectory());
    EntryQueryRecord record{.ProgramDirectory = directory};
    return entry ? entry(0, EntrySelector::Query, &record) : 0;
}

void Open(ItemStruct* item) {
    RunAtProjectSize(item, EntrySelector::Open);
}

void About(ItemStruct* item) {
    RunAtProjectSize(item, EntrySelector::About);
}

bool GetInfo(ItemStruct* item) {
    const auto entry = EntryOf(*item->Source);
    if (!entry) return false;
    EntryInfoRecord info{.Params = item->ParamBlock};
    entry(item->EffectNumber, EntrySelector::Info, &info);
    // The added flag makes ApplyOpaqueRule judge such an effect by its item's PictureFlag instead
    // of by its inputs.
    item->EffectFlags = info.Flags | EffectInfoFlag::kOwnOpacity;
    item->InputCount = info.InputCount;
    TakeBlock(item, info.Params);
    if (info.Name) item->Name = media::TextOrEmpty(info.Name).substr(0, kMaxItemNameLength);
    // Only an empty list gets the RGBA entry, so calling this again for the same source adds no
    // duplicate.
    if (auto& formats = item->Source->ImageFormats[kFinalFiles]; formats.empty()) {
        media::CopyText(formats.emplace_back().Guid, FormatId::kRgba);
    }
    if (info.HasIcon > 0) TakeEffectIcon(item, info.IconPixels);
    return true;
}

bool Setup(ItemStruct* item) {
    EffectCall place;
    DescribeItem(place, item);
    Call call(item);
    call.SetProjectSizes();
    call.SetTimes(place, win::DibInfo(0, 0, 0).bmiHeader);
    call.record.Module = item->Source->Module;
    // An empty frame is refused before the plug-in is called, so the project isn't marked as
    // modified then.
    if (call.record.Width == 0 || call.record.Height == 0 || !call.Run(EntrySelector::Setup)) return false;
    if (item->ParamBlock) ProjectModified = true;
    return true;
}

bool Execute(ItemStruct* item, VideoEffectStruct& effect) {
    const SIZE size{effect.OutputFormat.Width, effect.OutputFormat.Height};
    // An effect without inputs is told the output size as its input size.
    const ImageFormatStruct& first = effect.InputCount > 0 ? effect.InputFormats[0] : effect.OutputFormat;
    BITMAPINFOHEADER header = win::DibInfo(size.cx, size.cy, 32).bmiHeader;
    header.biSizeImage = 4 * size.cx * size.cy;

    Call call(item);
    EntryRecord& record = call.record;
    call.SetSizes(size, {first.Width, first.Height});
    call.SetTimes(effect, header);
    record.Kind = EntryRecord::kExecute;
    record.Params = effect.Params;
    record.InputCount = effect.InputCount;
    record.Output = effect.Output;
    std::ranges::copy(effect.Reserved, record.Reserved);
    for (int i = 0; i < effect.InputCount; ++i) {
        const ImageFormatStruct& format = effect.InputFormats[i];
        if (format.Flags & ImageFlag::kAlphaInvalid) {
            // This writes into the caller's input buffer, and must come before the copy below so
            // that the copy has the opaque alpha too.
            render::FillAlphaOpaque(effect.Inputs[i], format.Width, format.Height);
        }
        record.Inputs[i] = effect.Inputs[i];
        record.InputSizes[i] = effect.InputSizes[i];
    }
    // Such a plug-in leaves its picture in the first input. The input is copied to the output
    // buffer and the pointers are swapped, so what it sees as Inputs[0] is really effect.Output,
    // where the caller looks for the result. The copy is bounded by the smaller buffer: a 1920 by
    // 1080 output allows at most 8,294,400 bytes.
    if ((item->EffectFlags & EffectInfoFlag::kResultInFirstInput) && effect.InputCount > 0) {
        std::memcpy(effect.Output, effect.Inputs[0],
                    std::min<size_t>(header.biSizeImage, effect.InputSizes[0]));
        std::swap(record.Inputs[0], record.Output);
    }

    const win::ScopedLock lock(EffectExecuteMutex, kExecuteWaitStepMs, IsAborted);
    // Read again under the lock, since another Execute may have changed the state after the
    // constructor copied it. Without the lock nothing runs and the result is false.
    record.InstanceValue = item->EffectState;
    return lock && call.Run(EntrySelector::Execute);
}

void Close(ItemStruct* item) {
    Call(item).Run(EntrySelector::Close);
}

}  // namespace corvel::single_entry
