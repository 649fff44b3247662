// Stand-ins for the item floater, capture and edit decision lists.
#include "editor/capture/capture.h"
#include "editor/floater/floater.h"
#include "editor/model/tape_sources.h"
#include "editor/project/edl.h"

namespace corvel {

int CurrentFloaterPage = 0;
bool RegisterFloaterClasses() {
    return true;
}
void CreateItemFloater(HWND) {}
void CloseItemFloater() {}
void UpdateItemFloater(ItemStruct*) {}
void RefreshFloaterPage(ItemStruct*) {}
void FloaterShowPosition(int) {}

void OpenCaptureDialog(HWND) {}
void OpenThumbnailDialog() {}
std::optional<std::vector<BatchCaptureRecord>> BuildBatchCaptureList(const BinRef&) {
    return {};
}
void UpdateCapturedItems(std::span<const BatchCaptureRecord>) {}

bool ExportEdl(HWND) {
    return false;
}
bool ImportEdl(HWND) {
    return false;
}

}  // namespace corvel
