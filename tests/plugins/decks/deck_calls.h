// The callbacks that a deck makes, gathered from whichever thread it makes them on.
#pragma once

#include <vector>

#include "libs/win/sync.h"
#include "pluginhost/include/deck.h"
#include "tests/support/messages.h"

namespace test {

struct Report {
    uint32_t code;
    int64_t position;
    uint32_t value;
    uint32_t status;
};

// The callbacks of every record, in the order that they came.
class Calls {
public:
    static int Record(uint32_t code, int32_t low, int32_t high, uint32_t value, uint32_t status) {
        const win::Guard guard(lock_);
        calls_.push_back({code, DeckPosition(low, high), value, status});
        return 1;
    }
    static std::vector<Report> All() {
        const win::Guard guard(lock_);
        return calls_;
    }
    static std::vector<Report> Of(uint32_t code) {
        std::vector<Report> found;
        for (const Report& call : All()) {
            if (call.code == code) found.push_back(call);
        }
        return found;
    }
    static void Clear() {
        const win::Guard guard(lock_);
        calls_.clear();
    }
    static bool AwaitCount(uint32_t code, size_t count, int timeoutMs = 20'000) {
        return test::WaitUntil([&] { return Of(code).size() >= count; }, timeoutMs);
    }

private:
    static inline win::Lock lock_;
    static inline std::vector<Report> calls_;
};

}  // namespace test
