/*
 * Runs posted jobs one after another on a single thread that sleeps on a condition variable
 * between them. lock_ guards the slot and both flags, while the jobs themselves run and are
 * destroyed outside it.
 */
#include "editor/bins/monitors/latest_job_worker.h"

#include <new>

namespace corvel {

void LatestJobWorker::Start(int priority) {
    stopping_ = false;
    thread_ = win::Thread(
        [this] {
            while (RunNextJob()) {
            }
        },
        priority);
}

void LatestJobWorker::Stop() {
    {
        const win::Guard guard(lock_);
        stopping_ = true;
    }
    changed_.NotifyAll();
    thread_.Join();
    Discard();
}

void LatestJobWorker::Post(Job job) {
    {
        const win::Guard guard(lock_);
        waiting_.swap(job);
    }
    changed_.NotifyAll();
}

bool LatestJobWorker::Discard() {
    // Declared before the guard, so the dropped job is destroyed after the lock is released,
    // however long its captures take to go.
    Job dropped;
    const win::Guard guard(lock_);
    waiting_.swap(dropped);
    return !running_;
}

bool LatestJobWorker::WaitUntilIdle(DWORD timeoutMs) {
    const win::Guard guard(lock_);
    return changed_.Wait(
        guard, [this] { return !running_ && !waiting_; }, timeoutMs);
}

bool LatestJobWorker::RunNextJob() {
    Job job;
    {
        const win::Guard guard(lock_);
        // Cleared only on the next pass, when the last pass's local job is already gone;
        // WaitUntilIdle relies on this.
        running_ = false;
        changed_.NotifyAll();
        changed_.Wait(guard, [this] { return stopping_ || waiting_; });
        if (stopping_) return false;
        waiting_.swap(job);
        running_ = true;
    }
    try {
        job();
    } catch (const std::bad_alloc&) {
        // A preview that cannot be made is not worth the editor's life; the last picture stays.
    }
    return true;
}

}  // namespace corvel
