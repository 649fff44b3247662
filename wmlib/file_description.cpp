/*
 * Fills a file description by asking the DirectShow media detector for each stream's type, length
 * and frame rate. One detector serves the whole process and keeps its current file and stream
 * between calls, so a lock is held from its creation to the last question. The size comes from
 * opening the file separately, and the data rate is that size spread over the longest stream.
 */
#include <windows.h>

#include <dshow.h>
#include <qedit.h>

#include "libs/win/com.h"
#include "libs/win/sync.h"
#include "wmlib/include/wmlib.h"
#include "wmlib/sector_file.h"

namespace {

win::Lock DescriptionLock;
// Made on first use and kept for the life of the process: releasing it while the library unloads would
// call into COM under the loader lock.
IMediaDet* Detector = nullptr;

constexpr double kUnitsPerSecond = 10'000'000;

}  // namespace

// The description is cleared first, so a failure leaves it empty or filled only up to the stream
// that failed.
bool WMLib_GetFileInfo(const char* fileName, WMLib_FileInfo& info) {
    CoInitialize(nullptr);
    info = WMLib_FileInfo();
    if (!fileName) return false;
    const win::Guard guard(DescriptionLock);
    if (!Detector && FAILED(CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaDet,
                                             reinterpret_cast<void**>(&Detector)))) {
        // Back to null, so that the next call tries again.
        Detector = nullptr;
        return false;
    }
    wchar_t wide[MAX_PATH] = {};
    // The length -1 converts the terminator too, so a name of MAX_PATH characters or more does not
    // fit and fails.
    if (!MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide, MAX_PATH)) return false;
    BSTR name = SysAllocString(wide);
    const HRESULT opened = Detector->put_Filename(name);
    SysFreeString(name);
    long streams = 0;
    if (FAILED(opened) || FAILED(Detector->get_OutputStreams(&streams))) return false;

    double longest = 0;
    // A stream that cannot be selected or typed is passed over, but a length of exactly zero fails
    // the whole file. Video without a length still yields its frame rate, though m_Video stays
    // false.
    for (long stream = 0; stream < streams; ++stream) {
        GUID major{};
        if (FAILED(Detector->put_CurrentStream(stream)) || FAILED(Detector->get_StreamType(&major))) continue;
        double length = 0;
        const bool hasLength = SUCCEEDED(Detector->get_StreamLength(&length));
        if (major == MEDIATYPE_Audio) {
            if (!hasLength) continue;
            if (length == 0) return false;
            info.m_Audio = true;
            info.m_AudioDuration = static_cast<int64_t>(length * kUnitsPerSecond);
            longest = std::max(longest, length);
        } else if (major == MEDIATYPE_Video) {
            if (hasLength) {
                if (length == 0) return false;
                info.m_Video = true;
                info.m_VideoDuration = static_cast<int64_t>(length * kUnitsPerSecond);
                longest = std::max(longest, length);
            }
            double rate = 0;
            if (SUCCEEDED(Detector->get_FrameRate(&rate))) {
                // The rate is kept as a fraction over 10,000,000: 25 frames a second becomes
                // 250,000,000 / 10,000,000.
                info.m_Rate = static_cast<uint32_t>(rate * kUnitsPerSecond);
                info.m_Scale = static_cast<uint32_t>(kUnitsPerSecond);
            }
        }
    }
    // A size that cannot be had is no failure: the description still holds.
    const wmlib::SectorFile file = wmlib::SectorFile::Open(fileName);
    if (!file) {
        info.m_FileSize = 1;
        info.m_DataRate = 1;
        return true;
    }
    info.m_FileSize = file.Size();
    // Average bytes a second: 10,000,000 bytes over 4 seconds give 2,500,000.
    info.m_DataRate = longest > 0 ? static_cast<uint32_t>(double(info.m_FileSize) / longest)
                                  : static_cast<uint32_t>(info.m_FileSize);
    return true;
}
