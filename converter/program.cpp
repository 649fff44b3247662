/*
 * Holds the playlist's segments and renders single frames from them as shared, read-only pictures.
 * Changes take the lock for writing and rendering takes it for reading, so several frames can
 * render at once while no segment changes under them. Render finds the tree for a frame or
 * prepares one for a segment that is not in the list, and RenderTree does the drawing and falls
 * back to black. The length of the composition is tracked along with the segments and passed to
 * the effects.
 */
#include "converter/program.h"

#include <algorithm>

#include "libs/media/bytes.h"
#include "libs/render/nodes.h"
#include "libs/win/module.h"
#include "pluginhost/include/builtin_effects.h"
#include "pluginhost/include/format_shape.h"

namespace converter {
namespace {

// An item that is previewed alone lies from here on, beyond the composition.
constexpr int64_t kPreviewAreaSeconds = 30'000;

// An empty frame becomes a null pointer, so callers have one test for failure.
Picture Share(render::VideoFrame frame) {
    return frame ? std::make_shared<const render::VideoFrame>(std::move(frame)) : nullptr;
}

// Blank means no tree at all, or a lone source node with the zone flag that does not ask to be
// rendered. Such segments do not lengthen the composition.
bool IsBlank(const PlaylistNode* tree) {
    return !tree || (tree->ChildCount == 0 && (tree->Flags & NodeFlag::kZoneSource) &&
                     !(tree->Flags & NodeFlag::kNeedsRender));
}

}  // namespace

Program::Program(const ImageFormatStruct& format, void* playlist)
    : format_(format), playlist_(playlist), folder_(win::ModuleFolder(win::ThisModule())) {}

bool Program::Add(AddSegmentToPlaylistStruct& segment) {
    // The tree is prepared before the lock is taken, so rendering goes on meanwhile. A segment
    // that has a tree which cannot be prepared is refused before anything has changed.
    auto tree = render::VideoTree::Prepare(segment, format_);
    if (segment.Tree && !tree) return false;

    const win::SharedLock::Writing writing(lock_);
    segments_.Add(segment, std::move(tree));
    // Added in 64 bits, because start and length together can exceed an int.
    const int64_t end = int64_t{segment.Start} + segment.Length;
    // Leaves out items in the preview area. At 25 frames a second it begins at frame 750,000, and
    // an item ending there or later does not count towards the length.
    if (!IsBlank(segment.Tree) && end < kPreviewAreaSeconds * format_.Rate / format_.Scale)
        compositionLength_ = std::max(compositionLength_, static_cast<int>(end));
    return true;
}

void Program::Clear(const ClearSegmentFromPlaylistStruct& range) {
    const win::SharedLock::Writing writing(lock_);
    segments_.Clear(range);
    // Only a range that reaches the end shortens the composition. With a length of 300, clearing
    // 200 to 300 leaves 200, clearing 100 to 200 leaves 300, and a range starting at 400 changes
    // nothing because of the minimum.
    if (int64_t{range.Start} + range.Length >= compositionLength_)
        compositionLength_ = std::min(compositionLength_, range.Start);
}

bool Program::Update(const UpdateItemInPlaylistStruct& update) {
    const win::SharedLock::Writing writing(lock_);
    return segments_.Update(update);
}

Picture Program::Render(int frame, const RenderRequest& request) const {
    // Held until the picture is finished, because the tree belongs to the segment and a change to
    // the list could remove it during rendering.
    const win::SharedLock::Reading reading(lock_);
    const auto* segment = segments_.FirstEndingAfter(frame);
    // The segment found ends after the frame but may also start after it. The frame then lies in a
    // gap, and the null tree gives black.
    return RenderTree(segment && segment->Start() <= frame ? segment->tree.get() : nullptr, frame, request);
}

Picture Program::Render(const AddSegmentToPlaylistStruct& segment, int frame,
                        const RenderRequest& request) const {
    const auto tree = render::VideoTree::Prepare(segment, format_);
    // The tree is private to this call, but the composition's length, which RenderTree reads, is
    // shared.
    const win::SharedLock::Reading reading(lock_);
    // Unlike a gap in the playlist, a segment that gives no tree answers null here, not a black
    // picture.
    return tree ? RenderTree(tree.get(), frame, request) : nullptr;
}

Picture Program::RenderTree(const render::VideoTree* tree, int frame, const RenderRequest& request) const {
    ImageFormatStruct wanted = format_;
    wanted.Width = request.size.cx;
    wanted.Height = request.size.cy;
    // The size in bytes was copied from the full-size format and has to match the new width and
    // height.
    wanted.ImageSize = FormatImageSize(wanted.Guid, wanted.Width, wanted.Height);

    if (tree) {
        // A picture smaller in either direction is a draft. It is read and drawn at lower quality
        // and without field flags, since scaled lines no longer belong to one field.
        const bool draft = wanted.Width < format_.Width || wanted.Height < format_.Height;
        const render::VideoOptions options{.readFlags = draft ? kReadDraft : 0,
                                           .fieldFlags = draft ? 0 : request.fieldFlags,
                                           .isAborted = request.isAborted};
        const render::DeviceContext context{win::ThisModule(), playlist_, folder_.c_str(), compositionLength_,
                                            draft ? kDraftQuality : kBestQuality};
        if (Picture picture = Share(tree->Render(frame, wanted, options, context))) return picture;
        // An abandoned render must not pass for a black picture, so it answers null. Any other
        // failure falls through to black, which keeps playback supplied with frames.
        if (request.isAborted && request.isAborted()) return nullptr;
    }
    return Share(render::SolidFrame(wanted, RGB(0, 0, 0), 0xFF));
}

bool HasEffects(const PlaylistNode* tree) {
    // A node whose module can read image frames is a media source, so the search ends there.
    if (!tree || FIND_EXPORT(tree->Module, AVFILE_ReadImageFrame)) return false;
    // Scaling alone does not count as an effect, so its inputs are searched instead: scaling over
    // a media file gives false, scaling over any other effect gives true.
    return !render::HasDeviceId(*tree, kScaleEffectId) || std::ranges::any_of(tree->Inputs(), HasEffects);
}

Picture CopyAsPicture(const ImageFormatStruct& format, const void* pixels) {
    const auto shape = ShapeOf(format);
    // The size is signed in the format but is used as a byte count below, where a negative value
    // would turn into a huge one.
    if (!shape || !pixels || format.ImageSize < 0) return nullptr;
    render::VideoFrame frame =
        render::NewFrame(MakeImageFormat(FormatId::kRgba, format.Width, format.Height));
    // An allocation that failed stops the chain before the frame's pixels are touched.
    const bool copied =
        frame && media::ConvertPicture(*shape, media::AsBytes(pixels, format.ImageSize),
                                       *ShapeOf(frame.format), {frame.Pixels(), frame.buffer.Size()});
    return copied ? Share(std::move(frame)) : nullptr;
}

}  // namespace converter
