/*
 * Finds which numbered files of a sequence exist and loads files whole. SequenceFrom,
 * SequenceAround and ExistingFiles all build on ExistingNumbers, one folder search that gives a
 * sorted list to look numbers up in. LoadedFile reads into a WorkBuffer and lets go of the file
 * before its constructor returns. Searching and loading run under QuietErrors, which changes the
 * error mode of the calling thread for that time.
 */
#include "plugins/sequences/common/sequence_files.h"

#include <climits>

#include "libs/media/path.h"
#include "libs/win/file.h"

namespace plugin::sequence {
namespace {

// A missing disk is an ordinary failure here, not one for the system to tell the user about.
class QuietErrors : win::Pinned {
public:
    QuietErrors() {
        // Adds to the thread's present mode and keeps the old one for the destructor to put back.
        SetThreadErrorMode(GetThreadErrorMode() | SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS, &before_);
    }
    ~QuietErrors() { SetThreadErrorMode(before_, nullptr); }

private:
    DWORD before_ = 0;
};

// Sorted. One search of the folder is much cheaper than asking for thousands of files in turn.
std::vector<uint32_t> ExistingNumbers(const media::SequenceName& name) {
    const QuietErrors quiet;
    std::vector<uint32_t> numbers;
    for (const std::string& found : win::ListFiles(name.SearchPattern())) {
        const auto number = name.NumberIn(found);
        if (!number) continue;
        // The name is built again from its number, so a file named differently, say with other
        // leading zeros, does not count: PathOf would not lead to it. Case may differ.
        const std::string expected(media::FileNameOf(name.PathOf(*number)));
        if (found == expected || lstrcmpiA(found.c_str(), expected.c_str()) == 0) numbers.push_back(*number);
    }
    std::ranges::sort(numbers);
    return numbers;
}

}  // namespace

Sequence SequenceFrom(std::string_view path) {
    const media::SequenceName name(path);
    const std::vector<uint32_t> numbers = ExistingNumbers(name);
    // With 5, 6, 7 and 9 on disk, starting at 5 gives a count of 3.
    uint32_t count = 1;
    while (count <= name.Highest() && std::ranges::binary_search(numbers, name.Number() + count)) ++count;
    return {name, name.Number(), static_cast<int>(count)};
}

Sequence SequenceAround(std::string_view path) {
    const media::SequenceName name(path);
    const std::vector<uint32_t> numbers = ExistingNumbers(name);
    // With 3, 4, 5 and 7 on disk, naming 5 gives first 3 and count 3.
    uint32_t first = name.Number(), last = first;
    while (first > 0 && std::ranges::binary_search(numbers, first - 1)) --first;
    while (last < name.Highest() && std::ranges::binary_search(numbers, last + 1)) ++last;
    return {name, first, static_cast<int>(last - first + 1)};
}

std::vector<std::string> ExistingFiles(const Sequence& sequence) {
    std::vector<std::string> paths;
    for (const uint32_t number : ExistingNumbers(sequence.name)) {
        // Signed and wide, so that a number below `first` turns negative instead of wrapping round
        // to a large one.
        const int64_t frame = int64_t{number} - sequence.first;
        if (frame >= 0 && frame < sequence.count) paths.push_back(sequence.name.PathOf(number));
    }
    return paths;
}

WorkBuffer::WorkBuffer(size_t size) : block_(size), size_(size) {
    if (!block_) throw std::bad_alloc();
}

LoadedFile::LoadedFile(const std::string& path) {
    const QuietErrors quiet;
    const win::File file = win::File::OpenForReading(path);
    const uint64_t size = file.Size();
    if (!file || size > INT_MAX) return;
    WorkBuffer bytes(static_cast<size_t>(size));
    loaded_ = file.ReadAt(0, bytes.Span());
    if (loaded_) bytes_ = std::move(bytes);
    time_ = file.LastWriteTime();
}

}  // namespace plugin::sequence
