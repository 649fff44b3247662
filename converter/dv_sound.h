// The program's sound on its way to a DV output sink: for each frame sent, that frame's share of what the
// audio device queued (the sound tap), at 48 kHz stereo, to the sink's audio push source.
#pragma once

#include <windows.h>

#include <cstdint>

#include "filters/common/feeds.h"
#include "libs/win/com.h"

namespace converter {

class DvSound {
public:
    // `rate` / `scale` frames a second. The sink is the DV output's, reached through its module.
    DvSound(HMODULE sinkModule, void* sinkHandle, int rate, int scale);
    // Straight to an audio push source of the caller's.
    DvSound(win::ComPtr<IAudioFeed> feed, int rate, int scale);

    // Delivers the samples of playlist frame `frame`, and first those of any frames skipped since the last
    // one delivered: a picture the renderer dropped still has its sound, or the sound would come short and
    // early. A feed that refuses is looked for again next time, as after the sink rebuilt its graphs.
    void Deliver(int64_t frame);
    void End();

    // The frame's samples at 48 kHz: [first, first + count).
    static int64_t FirstSample(int64_t frame, int rate, int scale);

private:
    win::ComPtr<IAudioFeed> Find() const;
    void DeliverOne(int64_t frame);

    const HMODULE module_ = nullptr;
    void* const handle_ = nullptr;
    const int rate_, scale_;
    win::ComPtr<IAudioFeed> feed_;
    int64_t next_ = -1;  // the frame owed next; none before the first
};

}  // namespace converter
