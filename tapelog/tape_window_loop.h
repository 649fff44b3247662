// The message loop of the tape window's thread: key messages of the window and its children go through the
// key routing, the rest as usual, until the window asks for the loop to end.
#pragma once

#include "tapelog/tape_job.h"

namespace tape {

void RunTapeLoop(TapeJob& job);

}  // namespace tape
