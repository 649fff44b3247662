/*
 * Redirects one module's imported NtWriteFile to a function that compares the end of each write
 * with a limit, then either refuses it or hands it to the system. The limit is shared by the whole
 * process, so only one FullDisk should exist at a time.
 */
#include "tests/fakes/full_disk.h"

#include <winternl.h>

#include <atomic>

#include "tests/support/plugins.h"

extern "C" NTSTATUS NTAPI NtWriteFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                                      PIO_STATUS_BLOCK status, PVOID buffer, ULONG length,
                                      PLARGE_INTEGER offset, PULONG key);

namespace test {
namespace {

constexpr auto kDiskFull = static_cast<NTSTATUS>(0xC000007F);

std::atomic<uint64_t> capacity{UINT64_MAX};

NTSTATUS NTAPI WriteToFullDisk(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, PVOID context,
                               PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                               PULONG key) {
    // Negative places stand for the end of the file or its pointer, which the module does not use.
    if (offset && offset->QuadPart >= 0 && static_cast<uint64_t>(offset->QuadPart) + length > capacity)
        return kDiskFull;
    return NtWriteFile(file, event, routine, context, status, buffer, length, offset, key);
}

}  // namespace

FullDisk::FullDisk(HMODULE writer, uint64_t capacityBytes) : writer_(writer) {
    // Set before the import is replaced, so that the first redirected write already meets the
    // limit.
    capacity = capacityBytes;
    ReplaceImport(writer_, "ntdll.dll", "NtWriteFile", reinterpret_cast<void*>(&WriteToFullDisk));
}

FullDisk::~FullDisk() {
    ReplaceImport(writer_, "ntdll.dll", "NtWriteFile", reinterpret_cast<void*>(&NtWriteFile));
    capacity = UINT64_MAX;
}

}  // namespace test
