// The page over the callback's, and the window that holds the effect's control on it. Everything but the
// block functions runs on the user-interface thread.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "interface/include/interface.h"
#include "libs/media/bytes.h"
#include "libs/media/text.h"
#include "libs/win/window.h"

namespace {

constexpr char kHolderClass[] = "InterfaceControlHolder";
constexpr char kFrameClass[] = "InterfaceControlFrame";
constexpr char kTellerClass[] = "InterfaceFrameTeller";
constexpr int kFrameId = 1;
constexpr UINT_PTR kWatcherId = 1;

using media::ParameterRecord;

void* Allocated(media::ByteSpan bytes) {
    void* const copy = std::malloc(std::max<size_t>(bytes.size(), 1));
    return copy ? std::memcpy(copy, bytes.data(), bytes.size()) : nullptr;
}

// The host's block inside the callback's custom record: u32 its length, the block, zeros to a whole point.
media::Bytes RecordOf(media::ByteSpan block) {
    const size_t points =
        (kBlockPrefixBytes + block.size() + ParameterRecord::kPointBytes - 1) / ParameterRecord::kPointBytes;
    media::ByteWriter writer;
    writer.U32(static_cast<uint32_t>(points));
    writer.U32(static_cast<uint32_t>(block.size()));
    writer.Write(block);
    writer.Zeros(ParameterRecord::kCountBytes + points * ParameterRecord::kPointBytes - writer.Size());
    return writer.Take();
}

// The host's block in a record, count first; nothing when the record cannot hold what it claims.
std::optional<media::ByteSpan> BlockIn(media::ByteSpan record) {
    media::ByteReader reader(record);
    const uint64_t points = reader.U32();
    const uint32_t length = reader.U32();
    if (!reader.Ok() || kBlockPrefixBytes + uint64_t{length} > points * ParameterRecord::kPointBytes)
        return std::nullopt;
    const media::ByteSpan block = reader.Take(length);
    if (!reader.Ok()) return std::nullopt;
    return block;
}

// The one open page.
struct OpenPage {
    bool open = false;
    InterfaceSetupParamsTABStruct request;  // its pointers to tables are gone after the setup call
    void* hostBlock = nullptr;              // what the host holds now
    int hostSize = 0;
    void* pageBlock = nullptr;  // what the page was opened with; it frees that once it tells a change itself
    bool pageTold = false;
    HWND page = nullptr;
    int frame = 0;
} openPage;

media::ByteSpan HostBlock() {
    return openPage.hostBlock ? media::AsBytes(openPage.hostBlock, static_cast<size_t>(openPage.hostSize))
                              : media::ByteSpan();
}

// Hands the host a block of its own kind; the one it held before is freed once it has the new one.
int TellHost(ParamChangeRecord& change, int (*tell)(ParamChangeRecord*)) {
    if (!tell) return 0;
    media::CopyText(change.DataFile, media::FieldText(openPage.request.DataFile));
    const bool replacing = change.Flags & ParamChangeFlag::kParamsChanged;
    const int told = tell(&change);
    if (replacing) {
        void* const unused = told ? std::exchange(openPage.hostBlock, change.Params) : change.Params;
        if (told) openPage.hostSize = change.ParamsSize;
        if (unused != openPage.pageBlock) std::free(unused);
    }
    return told;
}

// What the callback's page tells arrives in the callback's kind of block.
int FromPage(ParamChangeRecord* change, int (*tell)(ParamChangeRecord*)) {
    ParamChangeRecord converted = *change;
    if (change->Flags & ParamChangeFlag::kParamsChanged) {
        const auto block = media::ParseParameterBlock(change->Params, change->ParamsSize);
        const auto inner =
            block && !block->records.empty() ? BlockIn(block->records[0].Bytes()) : std::nullopt;
        if (!inner) return 0;
        converted.Params = Allocated(*inner);
        converted.ParamsSize = static_cast<int32_t>(inner->size());
        if (!converted.Params) return 0;
    }
    const int told = TellHost(converted, tell);
    if (told && (change->Flags & ParamChangeFlag::kParamsChanged)) openPage.pageTold = true;
    return told;
}

int PageRefreshes(ParamChangeRecord* change) {
    return FromPage(change, openPage.request.RefreshPreview);
}

int PageChanges(ParamChangeRecord* change) {
    return FromPage(change, openPage.request.ParamsChanged);
}

// As on the page itself, a frame beyond the item's end is its last one, so that the control's key frames
// stay on frames the item has.
int FrameWithin(int frame, int frameCount) {
    return std::clamp(frame, 0, std::max(frameCount, 1) - 1);
}

LRESULT CALLBACK WatchFrames(HWND window, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (id == kParameterPageShowFrame)
        openPage.frame = FrameWithin(static_cast<int>(wParam), static_cast<int>(lParam));
    return DefSubclassProc(window, id, wParam, lParam);
}

LRESULT CALLBACK TellFrame(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    return id == WM_USER ? openPage.frame : DefWindowProcA(window, id, wParam, lParam);
}

// Holds the effect's control, one window further down, and speaks for it to the page.
class ControlHolder final : public win::Window {
    bool OnCreate(const CREATESTRUCTA& creation) override {
        win::CreateChild(Hwnd(), kTellerClass, kFrameTeller, WS_DISABLED);
        ShowWindow(GetDlgItem(Hwnd(), kFrameTeller), SW_HIDE);
        const HWND frame = win::CreateChild(Hwnd(), kFrameClass, kFrameId, WS_CLIPCHILDREN);
        const auto create = openPage.request.CreateControl;
        control_ = frame && create
                       ? create(frame, static_cast<int>(reinterpret_cast<INT_PTR>(creation.hMenu)))
                       : nullptr;
        if (control_) LoadControl(HostBlock());
        return true;
    }

    void OnSize(int width, int height) override {
        win::Place(GetDlgItem(Hwnd(), kFrameId), {0, 0, width, height});
        if (control_) win::Place(control_, {0, 0, width, height});
    }

    void LoadControl(media::ByteSpan block) const {
        // A control trusts the end of what it is given, so it gets a zero word past it.
        std::vector<uint8_t> copy(block.begin(), block.end());
        copy.resize(block.size() + sizeof(uint32_t));
        SendMessageA(control_, kCustomControlLoad, block.size(), reinterpret_cast<LPARAM>(copy.data()));
    }

    LRESULT OnMessage(const win::Message& message) override {
        if (message.id >= WM_CTLCOLORMSGBOX && message.id <= WM_CTLCOLORSTATIC)
            return SendMessageA(GetParent(Hwnd()), message.id, message.wParam, message.lParam);
        if (!control_) return Window::OnMessage(message);
        switch (message.id) {
            case kCustomControlLoad:
                if (const auto block = BlockIn(RecordBytes(message.lParam))) LoadControl(*block);
                return 0;
            case kCustomControlStore: {
                SendMessageA(control_, kCustomControlStore, 0, 0);
                const media::Bytes record = RecordOf(HostBlock());
                std::memcpy(message.Pointer<void>(), record.data(), record.size());
                return 0;
            }
            case kCustomControlGetCount:
                SendMessageA(control_, kCustomControlGetCount, 0, 0);
                return static_cast<LRESULT>(ParameterRecord::FromBytes(RecordOf(HostBlock()))->PointCount());
            case kCustomControlReset: return SendMessageA(control_, kCustomControlReset, 0, 0);
            case WM_SETFONT: return SendMessageA(control_, WM_SETFONT, message.wParam, message.lParam);
            case WM_COMMAND:
                if (LOWORD(message.wParam) == kCustomControlChanged) {
                    ParamChangeRecord refresh{.Frame = openPage.frame};
                    TellHost(refresh, openPage.request.RefreshPreview);
                }
                return 0;
            default: return Window::OnMessage(message);
        }
    }

    // The page's record ends in zeros beyond its count, so its first eight bytes can be read.
    static media::ByteSpan RecordBytes(LPARAM lParam) {
        const auto* const bytes = reinterpret_cast<const uint8_t*>(lParam);
        if (!bytes) return {};
        uint32_t points = 0;
        std::memcpy(&points, bytes, sizeof points);
        return media::AsBytes(bytes,
                              ParameterRecord::kCountBytes + uint64_t{points} * ParameterRecord::kPointBytes);
    }

    HWND control_ = nullptr;
};

HWND CreateHolder(HWND parent, int id) {
    return win::CreateChild(parent, kHolderClass, id, WS_CLIPCHILDREN);
}

void ClosePage() {
    if (openPage.page) RemoveWindowSubclass(openPage.page, WatchFrames, kWatcherId);
    if (!openPage.pageTold) std::free(openPage.pageBlock);
    openPage = {};
}

}  // namespace

int InterFace_InitDefaultParams(InterfaceInitParamsStruct* request) {
    if (!IsWhole(request)) return 0;
    // A stored block stays as it was saved, also one that the effect cannot read, until the user changes it.
    media::ByteSpan stored;
    if (request->StoredParams && request->StoredSize > 0)
        stored = media::AsBytes(request->StoredParams, static_cast<size_t>(request->StoredSize));
    const media::Bytes empty(kBlockPrefixBytes);
    const media::ByteSpan block = stored.empty() ? media::ByteSpan(empty) : stored;
    request->Params = Allocated(block);
    request->ParamsSize = request->Params ? static_cast<int32_t>(block.size()) : 0;
    return request->Params != nullptr;
}

void InterFace_FreeParams(void* block) {
    std::free(block);
}

int InterFace_SetupParamsTAB(InterfaceSetupParamsTABStruct* request) {
    if (!IsWhole(request)) return 0;
    if (openPage.open) InterFace_SetupParamsTABClose(nullptr, 0);
    win::Register({.name = kHolderClass, .procedure = win::Window::Procedure<ControlHolder>});
    win::Register({.name = kFrameClass, .procedure = DefWindowProcA});
    win::Register({.name = kTellerClass, .procedure = TellFrame});

    openPage.request = *request;
    openPage.hostBlock = request->Params;
    openPage.hostSize = request->Params ? request->ParamsSize : 0;
    openPage.frame = FrameWithin(request->Frame, request->FrameCount);
    media::ParameterBlock block;
    block.records.push_back(*ParameterRecord::FromBytes(RecordOf(HostBlock())));
    for (int more = 1; more < request->Count; ++more) block.records.emplace_back();
    openPage.pageBlock = Allocated(media::WriteParameterBlock(block));
    if (!openPage.pageBlock) return 0;

    SetupParamsTABStruct forPage = *request;
    forPage.Params = openPage.pageBlock;
    forPage.ParamsSize = static_cast<int32_t>(media::WriteParameterBlock(block).size());
    forPage.RefreshPreview = PageRefreshes;
    forPage.ParamsChanged = PageChanges;
    forPage.CreateControl = CreateHolder;
    openPage.open = true;
    const int result = AVEff_SetupParamsTAB(&forPage);
    if (result != kSetupPageOpen) {
        ClosePage();
        return result;
    }
    openPage.page = GetDlgItem(request->Parent, kParameterPageId);
    if (openPage.page) SetWindowSubclass(openPage.page, WatchFrames, kWatcherId, 0);
    return result;
}

int InterFace_SetupParamsTABClose(void* instance, int number) {
    if (!openPage.open) return 0;
    const int result = AVEff_SetupParamsTABClose(instance, number);
    ClosePage();
    return result;
}

int InterFace_SetParamsNow(int frame, const void* bytes, int size) {
    if (!openPage.open || size < 0 || (!bytes && size > 0)) return 0;
    media::ByteWriter writer;
    writer.U32(0);
    writer.Write(media::AsBytes(bytes, static_cast<size_t>(size)));
    ParamChangeRecord change{.Flags = ParamChangeFlag::kParamsChanged,
                             .Params = Allocated(writer.View()),
                             .ParamsSize = static_cast<int32_t>(writer.Size()),
                             .Frame = frame};
    if (!change.Params) return 0;
    return TellHost(change, openPage.request.ParamsChanged);
}

int InterFace_SetFrameScroll2(int frame) {
    if (!openPage.open) return 0;
    openPage.frame = frame;
    ParamChangeRecord move{.Frame = frame};
    return TellHost(move, openPage.request.RefreshPreview);
}
