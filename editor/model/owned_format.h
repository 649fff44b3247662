#pragma once

#include "pluginhost/include/formats.h"

namespace corvel {

// A format record that owns its extra-data block: copies are deep. It adds no field, so a vector of them
// can be handed to a plug-in as an array of records.
template <class Record>
struct OwnedFormat : Record {
    OwnedFormat() : Record{} {}
    OwnedFormat(const Record& other);
    OwnedFormat(const OwnedFormat& other) : OwnedFormat(static_cast<const Record&>(other)) {}
    OwnedFormat& operator=(const OwnedFormat& other);
    ~OwnedFormat();

    // Replaces the extra data by a copy of `size` bytes.
    void SetExtraData(const void* bytes, int size);
};

using ImageFormat = OwnedFormat<ImageFormatStruct>;
using AudioFormat = OwnedFormat<AudioFormatStruct>;

}  // namespace corvel
