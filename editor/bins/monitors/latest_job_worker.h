// A thread with a mailbox of one slot: a job that has not begun gives way to a newer one, so a fast scrub
// never builds a queue. Jobs may be posted before the thread starts.
#pragma once

#include <functional>

#include "libs/win/sync.h"

namespace corvel {

class LatestJobWorker {
public:
    using Job = std::function<void()>;

    ~LatestJobWorker() { Stop(); }

    void Start(int priority);
    // Lets the running job finish and drops the waiting one.
    void Stop();

    void Post(Job job);
    // Drops the waiting job. True when none is running either.
    bool Discard();
    // True once no job is waiting or running; what a job has captured is destroyed by then.
    bool WaitUntilIdle(DWORD timeoutMs);

private:
    bool RunNextJob();

    win::Lock lock_;
    win::Condition changed_;
    Job waiting_;
    bool running_ = false;
    bool stopping_ = false;
    win::Thread thread_;
};

}  // namespace corvel
