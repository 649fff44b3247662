// What every record of the plug-in interface has in common.
//
// A record starts with its own size and is otherwise zero until filled. A callee answers 0 to a record
// smaller than the one it knows and accepts a larger one. Results are ints: positive is success, 0 failure.
// What a plug-in hangs onto a record stays the plug-in's, valid until the paired release call.
#pragma once

#include <cstddef>
#include <cstdint>

// A function of the module being built, exported under its plain name.
#define CORVEL_EXPORT extern "C" __declspec(dllexport)

// Pins a record to its documented 32-bit layout.
#define CORVEL_RECORD_SIZE(Record, bytes) static_assert(sizeof(void*) != 4 || sizeof(Record) == (bytes))
#define CORVEL_FIELD_AT(Record, Field, offset) \
    static_assert(sizeof(void*) != 4 || offsetof(Record, Field) == (offset))

inline constexpr size_t kIdLength = 100;  // GUID texts and display names
inline constexpr size_t kPathLength = 1000;
inline constexpr size_t kMeterTableLength = 256;

// Nonzero once the user has aborted the running operation.
using IsAbortedFunction = int();

template <typename Record>
constexpr bool IsWhole(const Record* record) {
    return record && record->Size >= sizeof(Record);
}

// How a frame is made of fields, wherever a record says so.
namespace FieldFlag {
inline constexpr uint32_t kFielded = 0x8;
inline constexpr uint32_t kEvenFirst = 0x20;  // only with kFielded
inline constexpr uint32_t kMask = kFielded | kEvenFirst;
}  // namespace FieldFlag
