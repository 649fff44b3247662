// Effect modules, and the life of each item's instance.
#include <cstdlib>

#include "editor/base/program.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/playlists.h"
#include "editor/model/device_formats.h"
#include "editor/model/hooks.h"
#include "libs/media/text.h"
#include "libs/render/media_blocks.h"
#include "libs/render/pixels.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "pluginhost/include/builtin_effects.h"

namespace corvel {
namespace {

// Anything shorter is a file type such as "VFX".
constexpr size_t kShortestDeviceId = 5;

// Loads the module on first use and keeps the handle in the source. Media has no effect module of
// its own and gets the scale effect's. A failed load leaves the handle null, so the next call
// tries again.
bool LoadModule(SourceStruct& source) {
    if (!source.Module) {
        const std::string path =
            source.IsMedia() ? BuiltInEffectPath(kScaleEffectId) : source.FileName[kFinalFiles];
        // Release gives up the wrapper's ownership, so the module stays loaded when the temporary
        // goes.
        if (!path.empty()) source.Module = win::LoadModule(path).Release();
    }
    return source.Module != nullptr;
}

// Asks a module only once: a nonzero Query.Size marks a stored answer. The answer goes to a local
// record first, so a refusal leaves the source unmarked and a later call asks again.
bool QueryOnce(SourceStruct& source) {
    const auto query = FIND_EXPORT(source.Module, AVFILE_QueryInterfaceEffect);
    if (!query || source.Query.Size != 0) return query != nullptr;
    EffectQueryRecord record;
    if (!query(&record)) return false;
    source.Query = record;
    if (!source.IsMedia() && source.ReaderDeviceID[kFinalFiles].size() < kShortestDeviceId) {
        source.ReaderDeviceID[kFinalFiles] = media::FieldText(record.DeviceID);
        source.ReaderDeviceIID[kFinalFiles] = media::FieldText(record.DeviceIID);
    }
    return true;
}

// A clip keeps its own pixel size: centred when it is smaller than the project's frame, cropped when larger.
std::vector<uint8_t> DefaultTransform(const SourceStruct& source) {
    auto values = kScaleDefaults;
    // For a project 1920 wide, a clip of 960 gets a result width of 50 percent, and a clip of 3840
    // a crop width of 50 percent. Equal or unknown sizes leave the defaults. Width and height are
    // judged separately, so one may shrink while the other is cropped.
    const auto fit = [&](int own, int project, ScaleParameter result, ScaleParameter crop) {
        if (own <= 0 || project <= 0) return;
        if (own < project) values[result] = static_cast<float>(100.0 * own / project);
        if (own > project) values[crop] = static_cast<float>(100.0 * project / own);
    };
    if (const ImageFormatStruct* own = source.FirstImageFormat()) {
        const ImageFormatStruct& project = VideoWritingFormats[CurrentQuality];
        fit(own->Width, project.Width, kScaleResultWidth, kScaleCropWidth);
        fit(own->Height, project.Height, kScaleResultHeight, kScaleCropHeight);
    }
    // Stills are never marked as fielded. Other clips are when either the project or the reader
    // says so.
    values[kScaleSourceFielded] = !source.IsStill && (Fielded || (source.ReaderFlags & FieldFlag::kFielded));

    media::ParameterBlock block;
    for (size_t i = 0; i < values.size(); ++i) {
        // The same value at both ends of the ramp keeps the parameter constant over the clip.
        block.records.push_back(media::ParameterRecord::Ramp(values[i], values[i], kScaleParameterFlags[i]));
    }
    return media::WriteParameterBlock(block);
}

// Shared start of the records for opening and closing an instance. The parameters are left to the
// caller, since the two records carry them differently.
template <typename Record>
Record InstanceRecord(const ItemStruct* item) {
    Record record;
    media::CopyText(record.DataFile, item->PrivateDataFile);
    record.ProgramDirectory = ProgramDirectory().c_str();
    record.GraphicsDirectories = GraphicsDirectoryPointers();
    return record;
}

// Takes what the module returned without the size check and the list lock of TakeBackParameters.
template <typename Record>
void TakeParameters(ItemStruct* item, const Record& record) {
    item->ParamBlock = record.Params;
    item->ParamBlockSize = record.ParamsSize;
    item->PrivateDataFile = media::FieldText(record.DataFile);
}

bool OpenNamedInstance(ItemStruct* item, decltype(AVFILE_OpenEffect)* open) {
    if (!LoadEffectModule(item->Source)) return false;
    auto record = InstanceRecord<EffectInstanceRecord>(item);
    record.FieldFlags = OutputFieldFlags();
    record.StoredParams = item->ParamBlock;
    record.StoredSize = static_cast<int32_t>(item->ParamBlockSize);
    // Declared outside the branch because the record points into it until the module's open call
    // has returned.
    std::vector<uint8_t> defaults;
    if (item->Source->IsMedia() && !item->ParamBlock) {
        defaults = DefaultTransform(*item->Source);
        record.StoredParams = defaults.data();
        record.StoredSize = static_cast<int32_t>(defaults.size());
    }
    if (!open(&item->EffectInstance, EffectNumberOf(item), &record)) {
        // The item keeps its old parameter block here, and CloseEffectInstance frees it later.
        item->EffectInstance = nullptr;
        return false;
    }
    // The module may answer with the stored block itself, which must then survive. Any other
    // answer replaces it, and the old block goes back to the C heap; freeing null does nothing.
    if (record.Params != item->ParamBlock) std::free(item->ParamBlock);
    TakeParameters(item, record);
    return true;
}

// Copies everything out of the record, because GetEffectInfo lets the module release its format
// lists straight afterwards. Formats are taken only into empty lists, so the first description
// stays for every item that shares the source, while the name is overwritten each time.
void TakeDescription(ItemStruct* item, const EffectInfoRecord& info) {
    if (auto& formats = item->Source->ImageFormats[kFinalFiles]; formats.empty()) {
        const auto listed = FormatList(info.ImageFormats, info.ImageFormatCount);
        formats.assign(listed.begin(), listed.end());
    }
    if (auto& formats = item->Source->AudioFormats[kFinalFiles]; formats.empty()) {
        for (const AudioFormatStruct& format : FormatList(info.AudioFormats, info.AudioFormatCount)) {
            render::SetPcmBlockAlign(formats.emplace_back(format));
        }
    }
    TakeParameters(item, info);
    item->Name = media::TextOrEmpty(info.Name).substr(0, kMaxItemNameLength);
    // Notes that the user has written are kept.
    if (item->Notes.empty())
        item->Notes = media::TextOrEmpty(info.Description).substr(0, kMaxItemNotesLength);
    if (info.HasIcon > 0) TakeEffectIcon(item, info.IconPixels);
}

// Frees the parameter block in one of three ways, by who allocated it. CloseEffectInstance clears
// the item's pointers afterwards.
void ReleaseInstance(ItemStruct* item) {
    const auto close = FIND_EXPORT(item->Source->Module, AVFILE_CloseEffect);
    if (close && item->EffectInstance) {
        auto record = InstanceRecord<EffectCloseRecord>(item);
        // The module gets the block along with the instance and is the one to free it; the host
        // does not free it on this path.
        record.Params = item->ParamBlock;
        record.ParamsSize = static_cast<int32_t>(item->ParamBlockSize);
        if (close(item->EffectInstance, EffectNumberOf(item), &record)) {
            // The module may name another private file while closing, and CloseEffectInstance
            // deletes the one named last.
            item->PrivateDataFile = media::FieldText(record.DataFile);
        }
    } else if (item->Source->UsesGlobalParamBlocks()) {
        single_entry::Close(item);
        // Owns the block from here and frees it as global memory at the end of the branch, after
        // the module has closed.
        const win::GlobalMemory block(item->ParamBlock);
    } else {
        // Reached also when a named open failed and left no instance, so that a stored block is
        // not lost.
        std::free(item->ParamBlock);
    }
}

}  // namespace

int QueryEffectInterface(SourceStruct* source) {
    if (source->IsMedia() || !LoadModule(*source)) return 0;
    // Modules without the named query export are asked through their single entry point instead.
    if (!FIND_EXPORT(source->Module, AVFILE_QueryInterfaceEffect)) return single_entry::Query(*source);
    return QueryOnce(*source) ? source->Query.EffectCount : 0;
}

// Fails for single-entry modules, which lack the query export. Optional exports that are missing
// are stored as null, and the execute functions test for that before calling.
bool LoadEffectModule(SourceStruct* source) {
    if (!LoadModule(*source) || !QueryOnce(*source)) return false;
    const HMODULE module = source->Module;
    source->EffectEntries = {FIND_EXPORT(module, AVFILE_ExecuteEffectVideo),
                             FIND_EXPORT(module, AVFILE_ReleaseMemoryFromExecuteEffectVideo),
                             FIND_EXPORT(module, AVFILE_ExecuteEffectAudio),
                             FIND_EXPORT(module, AVFILE_ReleaseMemoryFromExecuteEffectAudio)};
    return true;
}

bool OpenEffectInstance(ItemStruct* item) {
    if (!LoadModule(*item->Source)) return false;
    if (const auto open = FIND_EXPORT(item->Source->Module, AVFILE_OpenEffect)) {
        if (!OpenNamedInstance(item, open)) return false;
    } else if (single_entry::IsExportedBy(*item->Source)) {
        single_entry::Open(item);
    } else {
        return false;
    }
    // The result is ignored: an instance that cannot describe itself still counts as open.
    GetEffectInfo(item);
    return true;
}

// The order matters. Preview workers stop first, since they may be running this instance; then the
// page that uses it closes; only then is the instance released. If the workers do not stop, the
// instance, block and file are all left in place.
bool CloseEffectInstance(ItemStruct* item) {
    CurrentEffectItem = nullptr;
    if (!hooks::CancelPreviewRequests()) return false;
    if (OpenEffectPage.item == item) CloseEffectPage();
    ReleaseInstance(item);
    item->EffectInstance = nullptr;
    item->ParamBlock = nullptr;
    item->ParamBlockSize = 0;
    // Done after the release, which may have changed the file's name.
    if (!item->PrivateDataFile.empty()) DeleteFileA(item->PrivateDataFile.c_str());
    item->PrivateDataFile.clear();
    return true;
}

bool GetEffectInfo(ItemStruct* item) {
    if (!LoadModule(*item->Source)) return false;
    const HMODULE module = item->Source->Module;
    const auto getInfo = FIND_EXPORT(module, AVFILE_GetInfoEffect);
    // A clip has no single-entry fallback, because its module is the scale effect and not its own.
    if (!getInfo) return !item->Source->IsMedia() && single_entry::GetInfo(item);

    EffectInfoRecord info;
    info.Params = item->ParamBlock;
    info.ParamsSize = static_cast<int32_t>(item->ParamBlockSize);
    media::CopyText(info.DataFile, item->PrivateDataFile);
    if (!getInfo(item->EffectInstance, EffectNumberOf(item), &info)) return false;
    item->InputCount = info.MaxInputs;
    item->EffectFlags = info.Flags;
    // A clip takes only the input count and flags; the scale effect's name, formats and icon must
    // not replace its own.
    if (!item->Source->IsMedia()) TakeDescription(item, info);
    if (const auto release = FIND_EXPORT(module, AVFILE_ReleaseFormatsFromGetInfoEffect)) {
        release(item->EffectInstance, EffectNumberOf(item), &info);
    }
    return true;
}

void TakeEffectIcon(ItemStruct* item, const void* pixels) {
    // Items on the composition keep their picture, as do items whose effect supplies no pixels.
    if (item->OnComposition || !pixels) return;
    item->Thumbnail.resize(kThumbnailBytes);
    // The icon is a 24-bit bitmap. Its 80 pixels fill 240 bytes a row, already a multiple of four,
    // so the rows need no padding.
    render::ConvertDibToRgba32(static_cast<const uint8_t*>(pixels), item->Thumbnail.data(),
                               win::DibInfo(kEffectIconWidth, kEffectIconHeight, 24).bmiHeader);
}

// True means that the module is loaded, not that a dialog appeared.
bool ShowEffectAbout(ItemStruct* item) {
    if (!LoadModule(*item->Source)) return false;
    if (const auto about = FIND_EXPORT(item->Source->Module, AVFILE_AboutEffect)) {
        about(item->EffectInstance, EffectNumberOf(item));
    } else {
        single_entry::About(item);
    }
    return true;
}

}  // namespace corvel
