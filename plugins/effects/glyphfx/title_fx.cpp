/*
 * Holds one title: a tree of glyphs, the undo stack that edits it, the frame size and the current
 * frame. Edits go through Push as commands and then call TitleChanged, which invalidates the
 * preview window and sets fullRerender_. Drawing picks that flag up in RefreshObjects before the
 * tree is painted. Loading swaps the whole tree, and the selection and undo stack are emptied
 * first because both refer to glyphs of the old one. Lock and Unlock form a re-entrant lock that
 * still answers sent window messages while it waits.
 */
#include "plugins/effects/glyphfx/title_fx.h"

#include <climits>

#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {

// The semaphore starts at zero, so a waiter passes only after an Unlock has released it.
CTitleFx::CTitleFx() : handOver_(CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr)) {
    if (!handOver_) throw std::bad_alloc();
}

// The stack goes first: undone commands own glyphs that still point at the controller.
CTitleFx::~CTitleFx() {
    stack_.Clear();
    tree_.reset();
}

// Re-entrant: the owning thread only raises depth_, and each Lock needs its own Unlock. lockers_
// counts the owner plus those waiting. With A inside, B raises it from 1 to 2 and waits; A's
// Unlock lowers it to 1 and releases once, and B takes over without counting itself again.
void CTitleFx::Lock() {
    const DWORD thread = GetCurrentThreadId();
    if (owner_ == thread) {
        ++depth_;
        return;
    }
    if (++lockers_ > 1) {
        ++waiters_;
        const HANDLE handOver = handOver_.Get();
        // Waking for sent messages prevents a deadlock when the owner does a SendMessage to a
        // window of this waiting thread.
        while (MsgWaitForMultipleObjects(1, &handOver, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG message;
            // PeekMessage delivers the pending sent messages as a side effect; PM_NOREMOVE leaves
            // posted ones in the queue.
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        }
        --waiters_;
    }
    owner_ = thread;
    depth_ = 1;
}

void CTitleFx::Unlock() {
    if (--depth_ > 0) return;
    touched_ = 1;
    // Cleared before the count drops, since from then on another thread may enter and store its
    // own id here.
    owner_ = 0;
    if (--lockers_ > 0) ReleaseSemaphore(handOver_.Get(), 1, nullptr);
}

// The order of these fields is the saved format; LoadTemplate reads the same sequence and must
// change with it.
void CTitleFx::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    tree_->Flow(flow);
    flow.FlowInt(width_);
    flow.FlowInt(height_);
}

media::Bytes CTitleFx::SaveTitle() {
    media::ByteWriter writer;
    FlowControl flow(writer);
    Flow(flow);
    return writer.Take();
}

// Unlike LoadTemplate, a failure here leaves an empty title instead of the previous one.
int CTitleFx::LoadTitle(media::ByteSpan bytes) {
    const int error = LoadTemplate(bytes);
    if (error != FlowError::kNone) {
        DeselectAll();
        stack_.Clear();
        tree_ = std::make_unique<CGlyphTree>();
    }
    return error;
}

// Reads into locals and a fresh tree, so an error returns before the current title is touched.
int CTitleFx::LoadTemplate(media::ByteSpan bytes) {
    auto tree = std::make_unique<CGlyphTree>();
    int width = 0, height = 0;
    media::ByteReader reader(bytes);
    FlowControl flow(reader);
    flow.FlowVersion(1);
    tree->Flow(flow);
    flow.FlowInt(width);
    flow.FlowInt(height);
    if (flow.Error() != FlowError::kNone) return flow.Error();
    DeselectAll();
    stack_.Clear();
    tree_ = std::move(tree);
    width_ = width;
    height_ = height;
    tree_->Attach(*this);
    fullRerender_ = true;
    return FlowError::kNone;
}

void CTitleFx::TitleChanged(bool) {
    if (HWND window = previewAgent_.GetWindow()) InvalidateRect(window, nullptr, FALSE);
    fullRerender_ = true;
}

void CTitleFx::SetFrameSize(int width, int height, bool external, bool topDown, CAlphaAgent* agent) {
    width_ = width;
    height_ = height;
    // The preview is drawn only while the editor is open, which sizes it again then.
    if (!agent && !setupOpen_) {
        if (previewAgent_.GetWidth() != width || previewAgent_.GetHeight() != height) previewAgent_.Destroy();
        return;
    }
    CAlphaAgent& target = agent ? *agent : previewAgent_;
    if (target.IsCreated() && target.GetWidth() == width && target.GetHeight() == height &&
        target.IsTopDown() == topDown) {
        return;
    }
    // The window is saved across Destroy and set again before Create.
    const HWND window = target.GetWindow();
    target.Destroy();
    target.SetWindow(window);
    target.SetSize(width, height);
    target.Create(external, topDown);
}

void CTitleFx::SetOutputState(const OutputState& state) {
    if (state == output_) return;
    output_ = state;
    tree_->MarkAllNeedsRender();
    fullRerender_ = true;
}

void CTitleFx::SetFrame(int frame, int count) {
    frame_ = frame;
    frameCount_ = count;
}

void CTitleFx::SetFramePosition(FramePosition position) {
    frame_ = RescaledFrame(position, frameCount_);
    FrameMoved();
}

void CTitleFx::RefreshObjects() {
    // A title with nothing animated looks the same on every frame, so a frame change alone does
    // not refresh it.
    const bool moved = frame_ != lastRefreshedFrame_ && tree_->AnyAnimated();
    if (fullRerender_ || moved) {
        tree_->RefreshAll(true);
        repaintPending_ = true;
        lastRefreshedFrame_ = frame_;
    }
    fullRerender_ = false;
}

void CTitleFx::DrawFrame(CAlphaAgent& agent) {
    agent.Fill(0);
    // A frame one pixel wide or high has no room for the title's shares of it.
    if (agent.GetWidth() < 2 || agent.GetHeight() < 2) return;
    RefreshObjects();
    tree_->DrawAll(agent, UseSubpixelMovement());
}

void CTitleFx::DeselectAll() {
    primary_ = nullptr;
    for (int index = 0; index < tree_->Count(); ++index) tree_->At(index)->SetSelected(false);
}

void CTitleFx::Select(CGlyph* glyph) {
    tree_->SelectOnly(glyph);
    if (glyph && !glyph->IsSelected()) glyph->SetSelected(true);
    if (glyph) glyph->SetPrimary(true);
    primary_ = glyph;
}

CGlyph* CTitleFx::Create(std::unique_ptr<CGlyph> glyph) {
    // Taken before ownership moves into the command below.
    CGlyph* created = glyph.get();
    created->SetController(this);
    created->Initialize();
    Push(std::make_unique<CAddGlyphCommand>(std::move(glyph), *tree_, tree_->Count()));
    Select(created);
    TitleChanged(true);
    return created;
}

CGlyph* CTitleFx::CreateText() {
    return Create(std::make_unique<CTextGlyph>());
}

CGlyph* CTitleFx::CreateGraphic() {
    return Create(std::make_unique<CGraphicGlyph>());
}

void CTitleFx::DeleteSelection() {
    if (!primary_) return;
    const int index = tree_->IndexOf(primary_);
    // An index equal to the count means the glyph is not in the tree.
    if (index >= tree_->Count()) return;
    Push(std::make_unique<CRemoveGlyphCommand>(primary_, *tree_, index));
    TitleChanged(true);
}

void CTitleFx::DeleteKeyFrame(CLocSizeKeyFrameManager& keys) {
    if (!keys.HasKeyFrameAtCurrent()) return;
    Push(std::make_unique<CDeleteKeyFrameCommand>(keys));
    TitleChanged(true);
}

void CTitleFx::Undo() {
    if (!stack_.CanUndo()) return;
    stack_.Undo();
    TitleChanged(true);
}

void CTitleFx::Redo() {
    if (!stack_.CanRedo()) return;
    stack_.Redo();
    TitleChanged(true);
}

}  // namespace glyphfx
