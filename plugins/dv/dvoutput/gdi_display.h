// A display shows the frames that wait in a pool. It keeps the earliest one converted, so that when its time
// comes only the drawing is left. This one draws with GDI, and is the base of the DirectDraw displays. One
// thread at a time.
#pragma once

#include <atomic>

#include "plugins/dv/dvoutput/frame_pool.h"

namespace dv {

class DrawDibSink : win::Pinned {
public:
    // The record has its window and all its formats.
    DrawDibSink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder);
    virtual ~DrawDibSink();

    bool IsOK() const { return preferredFormat_ != nullptr; }
    // The format that costs least to show.
    const char* GetPreferredFormat() const { return preferredFormat_; }
    // Of a frame that must keep its size, and of one that may be halved.
    SIZE GetMaxSize() const { return frameSize_; }
    virtual SIZE GetFitSize() const { return frameSize_; }

    // Prepares the first frame; false when none is queued.
    virtual bool Queue();
    // Both show the prepared frame and give the time of the following one, or kNoFrameTime.
    virtual bool Start(int64_t& nextUs) { return ShowNext(nextUs); }
    virtual bool ShowNext(int64_t& nextUs);
    virtual bool Stop() { return true; }

    // Since construction: frames whose drawing succeeded, and frames let go of without any of them shown.
    // A stacked frame counts once, by its first field.
    int64_t Presented() const { return presented_; }
    int64_t Dropped() const { return dropped_; }

protected:
    // The pixels to show of a frame: one of its fields, or both woven.
    struct Rows {
        uint8_t* first;
        int stride;
    };

    virtual void PrepareNext();

    // When it picks one field it leaves the record describing the other, half a frame later.
    Rows PrepareFields(SinkBufferStruct& frame, bool alwaysFirstField) const;
    // Moves an edge by half a line, so that the two fields of a frame do not bob.
    void AdjustFieldRect(const SinkBufferStruct& frame, RECT& rect, int lines) const;
    // May convert the frame in its buffer. False when nothing was drawn.
    bool DrawFrameGDI(SinkBufferStruct& frame) const;
    void CountShown(bool drawn) { ++(drawn ? presented_ : dropped_); }
    RECT ClientRectOnScreen() const;

    CDVFramePool& pool_;
    const HWND window_;
    SIZE frameSize_;
    const char* preferredFormat_ = FormatId::kRgb24Stride;  // null when the display can't be used

private:
    const bool invertedFieldOrder_;
    const int outputLines_;
    const HANDLE drawDib_;
    bool convertedAhead_ = false;
    std::atomic<int64_t> presented_ = 0;
    std::atomic<int64_t> dropped_ = 0;
};

}  // namespace dv
