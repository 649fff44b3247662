#include "libs/media/cmx3600.h"

#include "libs/media/timecode.h"

namespace media {

double Edit::Speed() const {
    return Length() > 0 ? static_cast<double>(sourceOut - sourceIn) / Length() : 1.0;
}

int Edit::SourceAt(int recordFrame) const {
    // Far beyond any timecode, yet safe to add to and subtract from.
    constexpr double kLimit = 1 << 29;
    const double frame = sourceIn + (recordFrame - recordIn) * Speed();
    return RoundHalfAway(frame < 0 ? 0 : frame > kLimit ? kLimit : frame);
}

void Edit::SetRecordRange(int in, int out) {
    const int first = SourceAt(in);
    sourceOut = SourceAt(out);
    sourceIn = first;
    recordIn = in;
    recordOut = out;
}

}  // namespace media
