/*
 * Gives an item its own copies of parameter data and opens or closes its effect instance. The
 * three copy functions treat absent input as success and set the item's field only when there is
 * something to copy. Opening and closing both split on IsFilterItem: a filter is named and
 * released here, while other items go through the effect hooks.
 */
#include "editor/model/item_parameters.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "callback/texts/common.h"
#include "editor/model/hooks.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// ParamBlock counts as evidence here, so the answer can change once the block has been released.
bool IsFilterItem(const ItemStruct* item) {
    const SourceStruct& source = *item->Source;
    return item->EffectNumber != 0 && source.IsFilterModule() &&
           (item->ParamBlock || media::EqualNoCase(source.ReaderDeviceID[kFinalFiles], "8BF"));
}

bool ReportOutOfMemory() {
    ShowMessage(Text::OutOfMemory);
    return false;
}

}  // namespace

bool CopyParamBlock(ItemStruct* item, const void* block, uint32_t size) {
    if (!block || size == 0) return true;
    // The source decides which allocator the block comes from, so whoever releases it has to use
    // the matching call.
    item->ParamBlock =
        item->Source->UsesGlobalParamBlocks() ? GlobalAlloc(GMEM_FIXED, size) : std::malloc(size);
    if (!item->ParamBlock) return ReportOutOfMemory();
    std::memcpy(item->ParamBlock, block, size);
    item->ParamBlockSize = size;
    return true;
}

bool CopyFilterParams(ItemStruct* item, HGLOBAL params) {
    // A null handle gives size 0 and so counts as success, with FilterParams left as it was.
    const size_t size = params ? GlobalSize(params) : 0;
    if (size == 0) return true;
    item->FilterParams = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!item->FilterParams) return ReportOutOfMemory();
    std::memcpy(GlobalLock(item->FilterParams), GlobalLock(params), size);
    GlobalUnlock(params);
    GlobalUnlock(item->FilterParams);
    return true;
}

bool CopyPrivateDataFile(ItemStruct* item, const std::string& path) {
    if (path.empty()) return true;
    DirectoryPointers directories(GraphicsDirectories);
    GetTempFileNameStruct request{.Owner = MainWindow, .Directories = directories.Get()};
    media::CopyText(request.Name, media::FileNameOf(path));
    if (!EXAVFILE_GetTempFileName("", "", &request)) return false;

    const std::string copy =
        media::JoinPath(FirstDirectory(GraphicsDirectories), media::FieldText(request.Name));
    // TRUE makes the copy fail if the target already exists. The path is stored after success, so
    // a failed copy leaves no name for CloseItemInstance to delete.
    if (!CopyFileA(path.c_str(), copy.c_str(), TRUE)) return false;
    item->PrivateDataFile = copy;
    return true;
}

bool OpenItemInstance(ItemStruct* item) {
    if (!IsFilterItem(item)) return hooks::OpenEffectInstance(item);
    item->Name = media::FileNameOf(item->Source->FileName[kFinalFiles]).substr(0, kMaxItemNameLength);
    hooks::ReadFilterName(item);
    return true;
}

void CloseItemInstance(ItemStruct* item) {
    if (item->Source->IsFilterModule()) hooks::FreeFilterData(item);
    if (!IsFilterItem(item)) {
        if (UsesEffectHost(item)) hooks::CloseEffectInstance(item);
        return;
    }
    // IsFilterItem has been consulted by now; clearing the pointer earlier could have changed its
    // answer.
    if (item->ParamBlock) GlobalFree(std::exchange(item->ParamBlock, nullptr));
    if (!item->PrivateDataFile.empty()) DeleteFileA(item->PrivateDataFile.c_str());
}

bool UsesEffectHost(const ItemStruct* item) {
    return item->EffectInstance || item->ParamBlock || !item->PrivateDataFile.empty() ||
           item->Source->IsEffectOrTransition();
}

}  // namespace corvel
