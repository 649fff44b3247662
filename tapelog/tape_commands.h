// The tape window's command ids (its buttons, and what the keyboard and the runs post), and the numbered
// requests that go to the deck.
#pragma once

namespace tape {

// WM_COMMAND ids of the tape window. A transport button's id is also its image index.
enum TapeCommandId : int {
    kVideoSettings = 0,
    kAudioSettings = 2,
    kPlay = 4,
    kStop = 6,
    kEject = 8,
    kFastForward = 9,
    kJogBack = 12,
    kJogForward = 15,
    kSort = 17,
    kExit = 18,
    kRewind = 19,
    kGoto = 20,
    kMark = 24,  // also the timecode display
    kGotoField = 25,
    kRecordCapture = 26,
    kPreview = 27,
    kRecordPrint = 28,
    kOptions = 29,
    kShuttleSlider = 30,
    kPause = 50,  // also the shuttle label
    kNewRow = 51,
};

// Requests of the deck dispatcher.
enum DeckRequest : int {
    kDeckPlay = 1,
    kDeckWindForward = 2,
    kDeckWindBack = 3,
    kDeckStop = 4,  // a kill while something runs
    kDeckRecord = 5,
    kDeckEject = 6,
    kDeckSettings = 7,
    kDeckGoto = 8,
    kDeckJogBack = 11,
    kDeckJogForward = 12,
    kDeckShuttle = 13,
    kDeckShuttleMiddle = 14,
    kDeckClose = 15,
    kDeckReady = 16,
    kDeckHold = 17,
    kDeckPosition = 18,
    kDeckCloseQuickly = 19,
};

}  // namespace tape
