// The "Card Settings" sheet over the user's board settings.
#pragma once

#include <span>

#include "plugins/board/board_settings.h"

namespace board {

// Which pages a request shows.
namespace CardPage {
inline constexpr uint32_t kVideoMode = 1;
inline constexpr uint32_t kAdvanced = 2;
inline constexpr uint32_t kZoom = 4;
inline constexpr uint32_t kLut = 8;
inline constexpr uint32_t kAudio = 32;
}  // namespace CardPage

inline constexpr uint32_t kCardSettingsSaved = 0;
inline constexpr uint32_t kCardSettingsUnsaved = 12000;
inline constexpr uint32_t kCardSettingsRefused = 12001;

struct CardRequest {
    uint32_t kind = 1;  // the board's settings; 0 ends a list
    uint32_t pages = 0;
    ZarnBoardSettingsStruct* record = nullptr;  // receives the record as the user saved it
};

// The sheet over the user's stored record. Saved when the user pressed OK.
uint32_t ShowCardSettings(HWND owner, std::span<const CardRequest> requests);

}  // namespace board
