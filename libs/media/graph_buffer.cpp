/*
 * Evaluates parameter graphs and converts them to and from their byte form. Writing and parsing
 * walk the same order of fields, so a change to one needs the same change in the other. Evaluation
 * finds the Bezier segment around a position and leaves the curve itself to BezierValueAt.
 */
#include "libs/media/graph_buffer.h"

#include <algorithm>

#include "libs/media/bezier.h"
#include "libs/media/bytes.h"

namespace media {
namespace {

constexpr size_t kRecordHeaderBytes = 8;
constexpr size_t kPointBytes = 8;
constexpr size_t kPointsPerSegment = 3;

}  // namespace

float GraphRecord::ValueAt(double positionMs) const {
    if (points.empty()) return 0;
    // Neighbouring segments share a node: 7 points make 2 segments, and 1 to 3 points make none,
    // which leaves the level of the first. Points beyond the last whole segment are ignored.
    const size_t segmentCount = (points.size() - 1) / kPointsPerSegment;
    if (segmentCount == 0 || positionMs <= points.front().positionMs) return points.front().value;

    // The first segment that ends at or after the position, else the last.
    size_t low = 0;
    // Needs nodes in ascending order of time. With 7 points the end of segment 0 is point 3, and a
    // position exactly on that node stays in segment 0.
    for (size_t high = segmentCount - 1; low < high;) {
        const size_t middle = (low + high) / 2;
        if (points[(middle + 1) * kPointsPerSegment].positionMs < positionMs) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }

    // Measured from the segment's start, since a float holds late times only roughly.
    const GraphPoint* segment = &points[low * kPointsPerSegment];
    const double origin = segment[0].positionMs;
    float xs[4];
    float ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = static_cast<float>(segment[i].positionMs - origin);
        ys[i] = segment[i].value;
    }
    return BezierValueAt(static_cast<float>(positionMs - origin), xs, ys);
}

bool GraphRecord::IsConstant() const {
    // True without points, as the comparison with the first one then never runs.
    return std::all_of(points.begin(), points.end(),
                       [&](const GraphPoint& point) { return point.value == points.front().value; });
}

std::vector<uint8_t> WriteGraphBuffer(const GraphBuffer& buffer) {
    ByteWriter out;
    out.U32(buffer.flags);
    out.U32(static_cast<uint32_t>(buffer.records.size()));
    for (const GraphRecord& record : buffer.records) {
        out.U32(static_cast<uint32_t>(record.points.size()));
        out.U32(record.flag);
        for (const GraphPoint& point : record.points) {
            out.I32(point.positionMs);
            out.F32(point.value);
        }
    }
    out.U8(0);
    return out.Take();
}

std::optional<GraphBuffer> ParseGraphBuffer(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    GraphBuffer buffer;
    buffer.flags = in.U32();
    const uint32_t recordCount = in.U32();
    // Checked before resizing, so that a count the bytes cannot hold does not claim memory: 24
    // bytes left allow 3 records.
    if (recordCount > in.Remaining() / kRecordHeaderBytes) return std::nullopt;

    buffer.records.resize(recordCount);
    for (GraphRecord& record : buffer.records) {
        const uint32_t pointCount = in.U32();
        record.flag = in.U32();
        if (pointCount > in.Remaining() / kPointBytes) return std::nullopt;
        record.points.resize(pointCount);
        // Braces evaluate from left to right, so the position is read before the value. A call
        // with the two as arguments would not promise that.
        for (GraphPoint& point : record.points) point = {in.I32(), in.F32()};
    }
    // Catches input that ended within a fixed field. The closing zero byte is not asked for.
    if (!in.Ok()) return std::nullopt;
    return buffer;
}

}  // namespace media
