/*
 * Plays prepared segments through the wave output. Segments are kept as render trees in a map, and
 * a queued range runs in a Playback, whose feeding thread calls back into Render for one chunk
 * after another. Two locks separate that thread from the editor's calls: segmentLock_ covers the
 * map, playbackLock_ the current Playback. Queue comes before Start, and Stop must follow before
 * another Queue can succeed, because outputTaken is shared by all playlists. Scrubbed pieces
 * bypass the map and the Playback.
 */
#include "plugins/audio/playlist.h"

#include "callback/include/sound_tap.h"
#include "libs/render/device_trees.h"
#include "libs/render/segment_map.h"
#include "libs/win/module.h"
#include "plugins/audio/complaints.h"
#include "plugins/audio/playback.h"
#include "plugins/audio/scrubbing.h"

namespace audio {
namespace {

// One playlist at a time is queued or playing.
std::atomic<bool> outputTaken = false;

class WavePlaylist final : public plugin::Playlist {
public:
    // A playlist for printing to tape also hands what it queues to the sound tap, for a DV output.
    WavePlaylist(const media::PcmLayout& layout, bool printing)
        : layout_(layout), printing_(printing), format_(FormatOf(layout)) {
        const Ini ini = OpenIni("WaveVXF", "dat");
        meterTable_ = LoadMeterTable(*ini);
        LoadHeadroom(*ini);
    }

    bool GetInfo(PlaylistInfoStruct& info) override {
        // The record points into this object, so it must not be used after the playlist is gone.
        info.AudioFormats = &format_;
        info.AudioFormatCount = 1;
        info.DisplayCapabilities = 0;
        std::ranges::copy(meterTable_, info.MeterTable);
        return true;
    }

    bool AddSegment(AddSegmentToPlaylistStruct& record) override {
        // Prepared before the lock is taken, so that the feeding thread need not wait for it.
        auto tree = render::AudioTree::Prepare(record, format_);
        if (!tree) return false;
        const win::Guard guard(segmentLock_);
        segments_.Add(record, std::move(tree));
        return true;
    }

    bool ClearSegments(const ClearSegmentFromPlaylistStruct& range) override {
        const win::Guard guard(segmentLock_);
        segments_.Clear(range);
        return true;
    }

    bool UpdateItem(const UpdateItemInPlaylistStruct& update) override {
        const win::Guard guard(segmentLock_);
        return segments_.Update(update);
    }

    bool PlayAudio(const PlayaudioStruct& piece) override {
        // Checked before Stop, so a piece that is turned down does not interrupt the playback.
        if (LayoutOf(piece.Format) != layout_ || !piece.Samples || piece.SampleCount <= 0) return false;
        Stop();
        return PlayScrubPiece(layout_, media::AsBytes(piece.Samples, static_cast<size_t>(piece.SampleCount) *
                                                                         layout_.BlockAlign()));
    }

    bool Queue(const QueuePlayingStruct& range) override {
        const std::optional<int> end = EndOf(range);
        // The range is tested first, so a bad one leaves scrubbing alone. A playlist that is
        // itself still queued is refused too.
        if (!end || !StopScrubbing() || outputTaken) return false;
        // The editor reopens only the playlists that ask for it around a print, so a print's queue says so
        // itself.
        const bool tapped = printing_ || (range.Flags & QueueFlag::kToTape);
        // The tap must be open before the Playback exists, since its constructor starts the thread
        // that may fill the tap at once.
        if (tapped) SoundTapOpen(layout_.samplesPerSecond, layout_.channels);
        auto playback = std::make_unique<Playback>(
            layout_, range.Start, *end, [this, end, tapped](int position, int count) {
                render::AudioBlock block = Render(position, count, *end);
                if (tapped && block)
                    SoundTapPut(position, reinterpret_cast<const int16_t*>(block.samples.data()),
                                block.count);
                return block;
            });
        // Without a feeding thread nothing was rendered; outputTaken is not yet set, so only the
        // tap has to be undone.
        if (!playback->IsOpen()) {
            if (tapped) SoundTapClose();
            TellOutputMissing();
            return false;
        }
        // The lock is held while Prefill waits for the feeding thread, so Render must never take
        // playbackLock_, or both would wait forever. At 48000 Hz a chunk is 1930 frames and
        // Prefill waits for 16 of them, 30880 frames, or for the end of the range. If it fails,
        // playback_ and outputTaken stay set until Stop.
        const win::Guard guard(playbackLock_);
        outputTaken = true;
        playback_ = std::move(playback);
        tapped_ = tapped;
        // After a failure the caller's Stop says what went wrong.
        return playback_->Prefill();
    }

    bool Start() override {
        const win::Guard guard(playbackLock_);
        if (playback_) playback_->Start();
        return true;
    }

    bool Stop() override {
        // The playback is moved out under the lock but stopped outside it. Stopping joins a thread
        // and Complain may run a message loop; calls for position or meter that arrive meanwhile
        // find no playback and return at once.
        std::unique_ptr<Playback> playback;
        bool tapped = false;
        {
            const win::Guard guard(playbackLock_);
            playback = std::move(playback_);
            tapped = std::exchange(tapped_, false);
        }
        if (!playback) return true;
        // This joins the feeding thread, so nothing is put into the tap after it closes. The
        // output is given free before the complaint, which may stay open for long.
        const TextId failure = playback->Stop();
        if (tapped) SoundTapClose();
        outputTaken = false;
        Complain(Text::WavePlaylistCaption, failure);
        return true;
    }

    int GetPosition(GetPositionStruct& position) override {
        const win::Guard guard(playbackLock_);
        return playback_ ? playback_->GetPosition(position.Position) : kPositionStopped;
    }

    bool GetMeter(GetVUMeterStruct& meter) override {
        const win::Guard guard(playbackLock_);
        // ShowLevels writes to the arrays unchecked, so they are tested before anything is
        // measured.
        const auto levels = playback_ && HasLevelArrays(meter) ? playback_->SoundingLevels() : std::nullopt;
        if (levels) ShowLevels(*levels, layout_.channels, meterTable_, MeterKind::Playback, meter);
        return levels.has_value();
    }

    // Stop always returns true, so scrubbing is stopped in every case and decides the result.
    bool Close() override { return Stop() && StopScrubbing(); }

private:
    // A range ends with the last segment at the latest.
    std::optional<int> EndOf(const QueuePlayingStruct& range) {
        const win::Guard guard(segmentLock_);
        if (segments_.Empty() || range.Start < 0) return std::nullopt;
        // Added in 64 bits, since a start and a length of 2000000000 each would overflow an int.
        // The lower bound below turns a range that begins behind the last segment into an empty
        // one: start 5000 with segments up to 3000 ends at 5000.
        const int64_t wanted = int64_t{range.Start} + range.Length;
        return static_cast<int>(
            std::clamp<int64_t>(std::min(wanted, segments_.End()), range.Start, INT32_MAX));
    }

    // A block never spans two segments; between segments there is silence.
    render::AudioBlock Render(int position, int count, int rangeEnd) {
        // Held for the whole rendering, so adding, clearing or updating segments waits for the
        // current block and takes effect from the next.
        const win::Guard guard(segmentLock_);
        const auto* at = segments_.FirstEndingAfter(position);
        if (!at) return render::SilentBlock(format_, count);
        // The block may be shorter than asked: at position 1000 with a segment from 2000, a
        // request for 1930 frames gives 1000 of silence, and the feeder asks again from 2000.
        if (at->Start() > position)
            return render::SilentBlock(format_, std::min(count, at->Start() - position));

        const render::DeviceContext context{win::ThisModule(), this, folder_.c_str(), rangeEnd};
        return at->tree->Render(position, static_cast<int>(std::min<int64_t>(count, at->End() - position)),
                                context);
    }

    const media::PcmLayout layout_;
    const bool printing_;
    const std::string folder_ = win::ModuleFolder(win::ThisModule());
    AudioFormatStruct format_;
    MeterTable meterTable_;

    win::Lock segmentLock_;  // also keeps an update of a node's data apart from the effect that reads it
    render::SegmentMap<render::AudioTree> segments_;

    win::Lock playbackLock_;
    // Declared after the segments and their lock, so it is destroyed before them and its thread
    // ends while Render still has them.
    std::unique_ptr<Playback> playback_;
    bool tapped_ = false;  // the playback fills the sound tap
};

}  // namespace

std::unique_ptr<plugin::Playlist> OpenPlaylist(const OpenPlaylistStruct& request) {
    // A missing or unusable format gives no layout and so no playlist. Only 16-bit sound is
    // accepted, which the cast to int16_t for the sound tap relies on.
    const auto layout = request.AudioFormat ? LayoutOf(*request.AudioFormat) : std::nullopt;
    const bool printing = request.Flags & OpenPlaylistFlag::kPrintToTape;
    return layout && layout->bitsPerSample == 16 ? std::make_unique<WavePlaylist>(*layout, printing)
                                                 : nullptr;
}

}  // namespace audio
