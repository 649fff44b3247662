#pragma once

namespace host {

// The caller's two buffers for one default device.
struct DeviceChoice {
    char* id;
    char* iid;
};

struct DefaultDevices {
    DeviceChoice audioPlayer, videoPlayer, audioRecorder, videoRecorder, audioWriter, videoWriter;
};

// Takes the first device that can do each job, then prefers devices of one hardware family.
void ChooseDefaultDevices(const DefaultDevices& defaults);

}  // namespace host
