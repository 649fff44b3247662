/*
 * Answers the calls that effects make back into the editor. A request for a frame or for samples
 * builds a tree of its own for that time, finds the caller's node in it, renders the wanted input
 * or the layers beneath the caller, and copies the result into the caller's buffer. Parameter
 * changes and refreshes from a settings page are honoured only if they match OpenEffectPage.
 * Requests for the whole composition recognise layering nodes by VideoOverlayItem and
 * AudioMixItem, which OpenOverlaySources creates.
 */
#include "editor/engine/host_callbacks.h"

#include <algorithm>
#include <cstring>

#include "callback/include/editor_link.h"
#include "editor/base/abort.h"
#include "editor/engine/compositor.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlists.h"
#include "editor/engine/tree_node.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "libs/media/scope_exit.h"
#include "libs/render/pixels.h"
#include "pluginhost/include/builtin_effects.h"

namespace corvel {
namespace {

constexpr unsigned kCallbackTree = kTreeUnprepared | kTreeAllLayers;

// Effects that ask for one another's frames could otherwise do so without end.
constexpr int kDeepestRequest = 16;
// Counted per thread and shared by frame and sample requests: depths 0 to 15 are served, and a
// request made at 16 gets 0.
thread_local int requestDepth = 0;

struct BuiltInEffect {
    const char* deviceId;
    ItemStruct** item;
};

constexpr BuiltInEffect kBuiltInEffects[] = {
    {kScaleEffectId, &ScaleItem},
    {kVideoOverlayEffectId, &VideoOverlayItem},
    {kVideoAttributesEffectId, &VideoAttributesItem},
    {kAudioLevelEffectId, &AudioLevelItem},
    {kAudioMixEffectId, &AudioMixItem},
    {kAudioRateEffectId, &AudioRateItem},
};

LibraryList AuxiliarySources;

// The nodes from the root down to the first with that instance; empty when there is none.
std::vector<PlaylistNode*> PathTo(PlaylistNode* node, const void* instance) {
    if (!node) return {};
    if (node->Instance == instance) return {node};
    for (PlaylistNode* child : node->Inputs()) {
        std::vector<PlaylistNode*> path = PathTo(child, instance);
        if (path.empty()) continue;
        // The path grows from the caller upwards: {C}, then {B, C}, then {A, B, C}, so the root
        // stands first and the caller last.
        path.insert(path.begin(), node);
        return path;
    }
    return {};
}

// The node that a caller asks for, cut down in the private tree to what lies beneath the caller where that is
// wanted. Null stands for the blank background; nothing is the answer to an input that does not exist.
std::optional<PlaylistNode*> RequestedNode(PlaylistNode* tree, const void* instance, int input,
                                           const ItemStruct* layersEffect) {
    const std::vector<PlaylistNode*> path = PathTo(tree, instance);
    // A caller that has no node at this time gets the whole tree, which may itself be null.
    if (path.empty()) return tree;
    if (input != kWholeComposition) {
        if (input < 0 || input >= path.back()->ChildCount) return std::nullopt;
        return path.back()->Children[input];
    }
    // Climbs from the caller to the nearest layering node above it; level 0 is the root and has no
    // parent to look at.
    for (size_t level = path.size() - 1; level > 0; --level) {
        PlaylistNode& layers = *path[level - 1];
        if (AsTreeNode(layers).host != layersEffect) continue;
        const auto inputs = layers.Inputs();
        // Only the layers before the caller's branch stay. With layers A, B, C and the caller in
        // C, the count becomes 2; in A it becomes 0 and the answer is the blank background. The
        // node is changed in place, which works because the tree was built for this one request.
        layers.ChildCount = static_cast<int32_t>(std::ranges::find(inputs, path[level]) - inputs.begin());
        // Gathered again, so that the flags of dropped layers do not linger.
        layers.Flags = 0;
        for (const PlaylistNode* layer : layers.Inputs()) layers.Flags |= layer->Flags;
        return layers.ChildCount > 0 ? &layers : nullptr;
    }
    return nullptr;
}

// The caller has no call to release extra data with.
template <typename Format>
Format WithoutExtraData(Format format) {
    if (format.ExtraSize != 0) format.ExtraData = nullptr;
    format.ExtraSize = 0;
    return format;
}

// Returns 1 once the picture is in the caller's buffer, otherwise 0. Running out of memory also
// becomes 0, so that this exception does not cross into the plug-in.
int HostGetSourceFrame(void* instance, int, SourceFrameRequest* request) try {
    if (requestDepth >= kDeepestRequest) return 0;
    const media::ScopedValue depth(requestDepth, requestDepth + 1);
    const media::ScopedValue preview(PreviewRendering, false);
    // Refers to the caller's request, whose time base is overwritten with that of the current
    // writing format.
    ImageFormatStruct& wanted = request->Requested;
    wanted.Rate = VideoWritingFormats[CurrentQuality].Rate;
    wanted.Scale = VideoWritingFormats[CurrentQuality].Scale;

    const int frame = request->Frame;
    const SegmentPtr segment = BuildNodeTreeAt(VideoItems, wanted, frame, frame + 1, kCallbackTree);
    if (!segment) return 0;
    const auto node = RequestedNode(segment->Tree, instance, request->Input, VideoOverlayItem);
    if (!node || !MatchVideoFormat(*node, wanted, FramesToMs(frame))) return 0;
    const VideoFrame picture =
        *node ? RenderNodeTreeVideo(*segment, frame, wanted, 0, *node) : BlankFrame(wanted);
    if (!picture) return 0;

    ImageFormatStruct delivered = WithoutExtraData<ImageFormatStruct>(picture.format);
    delivered.ImageSize = render::PictureByteCount(delivered);
    // Checked against the size just worked out, which is also the number of bytes copied; a buffer
    // too small stays untouched and Delivered is not set.
    if (static_cast<uint32_t>(delivered.ImageSize) > request->BufferSize) return 0;
    std::memcpy(request->Buffer, picture.Pixels(), delivered.ImageSize);
    request->Delivered = delivered;
    return 1;
} catch (const std::bad_alloc&) {
    return 0;
}

int HostGetSourceSamples(void* instance, int, SourceSampleRequest* request) try {
    if (requestDepth >= kDeepestRequest || request->Requested.SamplesPerSecond <= 0) return 0;
    const media::ScopedValue depth(requestDepth, requestDepth + 1);
    const AudioFormatStruct& wanted = request->Requested;
    const int position = request->Position;
    const int count = request->SampleCount;

    const SegmentPtr segment =
        BuildAudioNodeTreeAt(AudioItems, wanted, position, position + count, kCallbackTree);
    if (!segment) return 0;
    const auto node = RequestedNode(segment->Tree, instance, request->Input, AudioMixItem);
    if (!node || !MatchAudioFormat(*node, wanted, SamplesToMsAt(wanted, position))) return 0;
    const AudioBlock block = *node ? RenderNodeTreeAudio(*segment, position, count, wanted, *node)
                                   : render::SilentBlock(wanted, count);
    if (!block || block.samples.size() > request->BufferSize) return 0;

    std::memcpy(request->Buffer, block.samples.data(), block.samples.size());
    request->Delivered = WithoutExtraData<AudioFormatStruct>(block.format);
    // The block's own count, which the caller must read instead of relying on the number it asked
    // for.
    request->DeliveredCount = block.count;
    return 1;
} catch (const std::bad_alloc&) {
    return 0;
}

int HostRegisterPreviewTools(void*, int, PreviewToolsRegistration* tools) {
    OpenEffectPage.tools = *tools;
    return 1;
}

// Both must match, so a late call for a page no longer open, or for another effect number, changes
// nothing.
bool IsOpenPage(const void* instance, int number) {
    return OpenEffectPage.item && instance == OpenEffectPage.instance &&
           number == OpenEffectPage.effectNumber;
}

void TakeChangedParams(const ParamChangeRecord& change) {
    if (change.Flags & ParamChangeFlag::kParamsChanged)
        UpdatePlayingItem(OpenEffectPage.item, change.Params, change.ParamsSize, change.DataFile);
}

// A block handed over without a refresh leaves the cursor where it is, but the picture there must follow it
// as it follows any other edit; a device that took the block in place shows nothing new until it plays.
int HostParamsChanged(void* instance, int number, ParamChangeRecord* change) {
    if (!IsOpenPage(instance, number)) return 0;
    TakeChangedParams(*change);
    const ItemStruct* const item = OpenEffectPage.item;
    const int cursorMs = FramesToMs(CursorFrame);
    // The end is exclusive: an item from 1000 to 2000 ms is refreshed with the cursor at 1999 but
    // not at 2000. Items off the composition and sound items have no picture at the cursor to
    // renew.
    if ((change->Flags & ParamChangeFlag::kParamsChanged) && item->OnComposition && item->IsVideo() &&
        item->Start <= cursorMs && cursorMs < item->End())
        hooks::ShowCursorPictureSoon();
    return 1;
}

int HostRefreshPreview(void* instance, int number, ParamChangeRecord* change) {
    if (!IsOpenPage(instance, number)) return 0;
    const ItemStruct* const item = OpenEffectPage.item;
    const int timeMs = item->Start + FramesToMs(change->Frame);
    hooks::DrawPositionCursor(timeMs);
    // Taken before the preview, which must already show the new values, and before the test, so
    // kNoRefresh still lets the change through.
    TakeChangedParams(*change);
    if (change->Flags & ParamChangeFlag::kNoRefresh) return 1;
    if (item->OnComposition) {
        hooks::PreviewAtPosition(item->IsVideo() ? timeMs : item->Start + SamplesToMs(change->Frame));
    }
    hooks::RepaintEffectMonitors();
    return 1;
}

}  // namespace

int HostGetCurrentFrame(int frame, int input, void* buffer, int width, int height, int) {
    const ItemStruct* const item = CurrentEffectItem;
    if (!item) return 0;
    SourceFrameRequest request;
    request.Input = input;
    // Counts from the item's start. A negative frame becomes 0, and the max keeps the upper bound
    // from dropping below 0, which std::clamp does not allow.
    request.Frame = MsToFrames(item->Start) + std::clamp(frame, 0, std::max(MsToFrames(item->Length()), 0));
    request.Requested = MakeImageFormat(FormatId::kRgba, width, height, ImageFlag::kAlphaInvalid);
    request.Buffer = buffer;
    request.BufferSize = FormatImageSize(FormatId::kRgba, width, height);
    if (!HostGetSourceFrame(item->EffectInstance, EffectNumberOf(item), &request)) return 0;
    if (request.Delivered.Flags & ImageFlag::kAlphaInvalid) render::FillAlphaOpaque(buffer, width, height);
    return 1;
}

void SetHostCallbacks(VideoEffectStruct& record) {
    record.Host = {HostGetSourceFrame, HostRegisterPreviewTools, HostRefreshPreview, HostParamsChanged,
                   IsAborted};
}

void SetHostCallbacks(AudioEffectStruct& record) {
    record.Host = {HostGetSourceSamples, HostRegisterPreviewTools, HostRefreshPreview, HostParamsChanged,
                   IsAborted};
}

void RegisterHostCallbacks() {
    HostCallbackTable table;
    table.GetCurrentFrame = HostGetCurrentFrame;
    table.Progress = [](int, int) { return 1; };
    table.CheckAbort = IsAborted;
    hooks::SetParamsDialogEntries(table);
    FillPointers(&table);
}

void UnregisterHostCallbacks() {
    EmptyPointers();
}

bool OpenOverlaySources() {
    // Saves the flag and puts it back on return, so that adding these items does not mark the
    // project as changed.
    const media::ScopedValue modified(ProjectModified, ProjectModified);
    for (const auto& [deviceId, item] : kBuiltInEffects) {
        const std::string path = BuiltInEffectPath(deviceId);
        if (path.empty()) return false;
        // They lie beside the plug-in host, so they are neither searched for nor added to the effect folders.
        auto* const source = new SourceStruct;
        source->Kind = SourceKind::Effect;
        source->HasVideo = true;
        source->FileName = source->GivenName = {path, path};
        // Listed before loading, so that CloseOverlaySources can reach it even if a later step
        // fails.
        LibraryListAdd(AuxiliarySources, source);
        if (!LoadEffectModule(source)) return false;
        *item = AddUnlistedItem(AuxiliarySources, source,
                                {.audioRow = -1, .out = 1000, .effectNumber = 1, .name = "overlay"});
        if (!*item) return false;
    }
    return true;
}

void CloseOverlaySources() {
    // The globals point to items of this list, so they are cleared along with it; this also works
    // after an opening that stopped halfway, when some are still null.
    FreeLibraryList(AuxiliarySources, true);
    for (const BuiltInEffect& effect : kBuiltInEffects) *effect.item = nullptr;
}

}  // namespace corvel
