// Starting a tape job: the job runs on a thread of its own from here until its window closes.
#pragma once

#include <memory>

#include "tapelog/tape_job.h"

namespace tape {

// Takes the job, opens its deck and its window, and answers the window once it exists (null when it
// could not be made). A job that runs already is brought forward instead.
HWND StartJob(std::unique_ptr<TapeJob> job);

}  // namespace tape
