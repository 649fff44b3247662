// A thread that owns windows and runs a message loop of its own.
#pragma once

#include <functional>

#include "libs/win/sync.h"

namespace kit {

class UiThread : win::Pinned {
public:
    // Sees each message the loop takes before it is translated; true when it dealt with the message.
    using Filter = std::function<bool(MSG&)>;

    UiThread() = default;
    ~UiThread() { Quit(); }

    // Runs `init` on the new thread and returns once it has run, delivering what the new thread sends
    // meanwhile. False when there is no thread to give. `modal` sees the messages without a window that
    // reach a modal loop of the thread (a dialog or message box), which would otherwise lose them.
    bool Start(std::function<void()> init, Filter filter, Filter modal = {});
    bool Running() const { return static_cast<bool>(thread_); }
    DWORD Id() const { return id_; }
    // Messages with no window, for the filter.
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Ends the loop and waits for the thread.
    void Quit();

private:
    void Loop(const std::function<void()>& init, const win::Event& started);
    static LRESULT CALLBACK ModalHook(int code, WPARAM wParam, LPARAM lParam);

    Filter filter_;
    Filter modal_;
    DWORD id_ = 0;
    win::Thread thread_;
};

}  // namespace kit
