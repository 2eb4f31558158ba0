/*
 * Runs quiet timers on a clock the test moves by hand. Each ManualTimer shares a State with the
 * ManualTimers list and only sets or clears its deadline from the shared now; advance() alone
 * moves now and runs timeouts. A destroyed timer's State stays listed, marked not alive, so
 * intervals() still counts it.
 */
#include "tests/support/manualtimers.h"

#include <algorithm>
#include <optional>

using std::chrono::milliseconds;

// alive goes false in the timer's destructor, so advance() never runs the timeout of a destroyed
// timer.
struct ManualTimers::State {
    milliseconds interval;
    std::function<void()> timeout;
    std::optional<milliseconds> deadline; // none: not waiting
    bool alive = true;
};

namespace {

class ManualTimer final : public QuietTimer {
public:
    ManualTimer(std::shared_ptr<ManualTimers::State> state, std::shared_ptr<milliseconds> now)
        : m_state(std::move(state)), m_now(std::move(now)) {}
    ~ManualTimer() override { m_state->alive = false; }
    void start() override { m_state->deadline = *m_now + m_state->interval; }
    void stop() override { m_state->deadline.reset(); }
    bool isActive() const override { return m_state->deadline.has_value(); }

private:
    std::shared_ptr<ManualTimers::State> m_state;
    std::shared_ptr<milliseconds> m_now;
};

} // namespace

ManualTimers::ManualTimers()
    : m_made(std::make_shared<std::vector<std::shared_ptr<State>>>()),
      m_now(std::make_shared<milliseconds>(0)) {}

ManualTimers::~ManualTimers() = default;

std::unique_ptr<QuietTimer> ManualTimers::quietTimer(milliseconds interval,
                                                     std::function<void()> timeout) const {
    auto state = std::make_shared<State>(State{interval, std::move(timeout), std::nullopt});
    m_made->push_back(state);
    return std::make_unique<ManualTimer>(state, m_now);
}

int ManualTimers::advance(milliseconds by) {
    const milliseconds end = *m_now + by;
    int fired = 0;
    for (;;) {
        // The next wait to end on the way; a timeout may start timers again.
        std::shared_ptr<State> next;
        // On equal deadlines the timer made first wins, since only a strictly earlier deadline
        // replaces next.
        for (const auto& s : *m_made)
            if (s->alive && s->deadline && *s->deadline <= end &&
                (!next || *s->deadline < *next->deadline))
                next = s;
        if (!next) break;
        *m_now = *next->deadline;
        next->deadline.reset();
        next->timeout();
        ++fired;
    }
    *m_now = end;
    return fired;
}

std::vector<milliseconds> ManualTimers::intervals() const {
    std::vector<milliseconds> out;
    for (const auto& s : *m_made)
        out.push_back(s->interval);
    return out;
}
