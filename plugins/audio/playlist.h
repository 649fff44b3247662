#pragma once

#include "plugins/common/playlist.h"

namespace audio {

// Null unless the request's format is 16-bit PCM. The playlist counts sample frames.
std::unique_ptr<plugin::Playlist> OpenPlaylist(const OpenPlaylistStruct& request);

}  // namespace audio
