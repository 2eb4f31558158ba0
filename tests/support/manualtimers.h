#pragma once

#include "platform/timers.h"

#include <chrono>
#include <memory>
#include <vector>

// Quiet timers on a time of the test's own, which moves only when the test
// says: a timer fires when advance() reaches the end of its interval since
// its last start. Install with ScopedTimers before making what waits.
class ManualTimers final : public Timers {
public:
    ManualTimers();
    ~ManualTimers() override;

    std::unique_ptr<QuietTimer> quietTimer(std::chrono::milliseconds interval,
                                           std::function<void()> timeout) const override;

    // Moves the time on, firing each timer whose wait ends on the way, in
    // the order they end; returns how many fired.
    int advance(std::chrono::milliseconds by);
    // The interval of every timer made so far, in the order they were made.
    std::vector<std::chrono::milliseconds> intervals() const;

    struct State;

private:
    std::shared_ptr<std::vector<std::shared_ptr<State>>> m_made;
    std::shared_ptr<std::chrono::milliseconds> m_now;
};
