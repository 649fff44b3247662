/*
 * Splits paths, reads and writes the number at the end of a file name, and works out how many
 * frames or samples still fit on a drive. The number functions share NumberedName, which cuts a
 * name into stem, digits and tail.
 */
#include "callback/include/file_names.h"

#include <algorithm>

#include "libs/media/path.h"
#include "libs/media/text.h"

namespace {

// Nine digits always fit an int: 999999999 is below 2147483647.
constexpr size_t kLongestNumber = 9;
constexpr int kNewNumberWidth = 4;

void Store(char* buffer, std::string_view text) {
    // A null buffer skips that part; any other must have room for kPathLength characters.
    if (buffer) media::CopyText({buffer, kPathLength}, text);
}

struct NumberedName {
    explicit NumberedName(std::string_view name) {
        const std::string_view base = media::WithoutExtension(name);
        // For "shot0012.avi" the last other character is at 3, so the count is 8 - 4 = 4, giving
        // "shot", "0012" and ".avi". In a name all of digits, npos + 1 wraps to 0 and the whole
        // base counts.
        const size_t count =
            std::min(base.size() - (base.find_last_not_of("0123456789") + 1), kLongestNumber);
        stem = base.substr(0, base.size() - count);
        digits = base.substr(stem.size());
        tail = name.substr(base.size());
    }

    // Copies rather than views, as GetNameNum stores the stem before it parses the digits and both
    // buffers may be the same.
    std::string stem, digits, tail;
};

int32_t CountThatFits(int64_t freeBytes, int64_t unitBytes) {
    return unitBytes > 0 ? static_cast<int32_t>(std::min<int64_t>(freeBytes / unitBytes, INT32_MAX)) : 0;
}

}  // namespace

void BreakUpFileName(const char* path, char* folder, char* name, char* extension, int) {
    const std::string whole(media::TextOrEmpty(path));
    Store(folder, media::FolderOf(whole));
    Store(name, media::StemOf(whole));
    Store(extension, media::ExtensionOf(whole));
}

int GetNameNum(const char* name, char* stem) {
    const NumberedName parts(name);
    Store(stem, parts.stem);
    return static_cast<int>(media::ParseInteger(parts.digits).value_or(-1));
}

void SetNameNum(char* name, int number) {
    const NumberedName parts(name);
    // The old width is a minimum: 13 turns "shot0012" into "shot0013", and 10 turns "a9" into
    // "a10".
    const int width = parts.digits.empty() ? kNewNumberWidth : static_cast<int>(parts.digits.size());
    Store(name, parts.stem + media::Format("%0*d", width, number) + parts.tail);
}

int64_t GetBytesOnDrive(const GetFreeTimeOnDriveStruct* request) {
    // The folder need not exist yet: the nearest one above it that does is on the same drive.
    std::string_view folder = media::TextOrEmpty(request->Directory);
    ULARGE_INTEGER available{};
    // An empty folder asks about the drive of the current directory.
    while (!GetDiskFreeSpaceExA(folder.empty() ? nullptr : media::WithBackslash(folder).c_str(), &available,
                                nullptr, nullptr)) {
        const std::string_view parent = media::FolderOf(folder);
        // Without this the loop would never end at a root that cannot be queried.
        if (parent.empty() || parent == folder) return 0;
        folder = parent;
    }
    const int percent = request->Percent > 0 ? std::min(request->Percent, 100) : 100;
    // Dividing first keeps the product from overflowing, at the cost of a few bytes: half of
    // 1000050 gives 500000.
    return static_cast<int64_t>(available.QuadPart / 100 * percent);
}

int GetNumSamplesLeftOnDrive(GetFreeTimeOnDriveStruct* request) {
    const int64_t freeBytes = GetBytesOnDrive(request);
    if (request->ImageFormat) request->FrameCount = CountThatFits(freeBytes, request->ImageFormat->ImageSize);
    if (request->AudioFormat)
        request->SampleCount = CountThatFits(freeBytes, request->AudioFormat->BlockAlign);
    return freeBytes > 0;
}
