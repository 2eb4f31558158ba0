/*
 * Supplies the process-wide source of quiet timers. One atomic pointer holds an installed source;
 * while it is null, current() falls back to the built-in source, which makes single-shot precise
 * QTimers. ScopedTimers saves the pointer in force and puts it back on destruction, so nested
 * scopes each restore the source that came before them.
 */
#include "platform/timers.h"

#include <QTimer>

#include <atomic>

namespace {

const SystemTimers kSystemTimers;
std::atomic<const Timers*> gTimers{nullptr};

class SystemQuietTimer final : public QuietTimer {
public:
    SystemQuietTimer(std::chrono::milliseconds interval, std::function<void()> timeout) {
        m_timer.setSingleShot(true);
        // A coarse timer may fire up to 5 % early, before the quiet time is over.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(timeout));
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

const Timers& Timers::current() {
    const Timers* t = gTimers.load(std::memory_order_acquire);
    return t ? *t : kSystemTimers;
}

void Timers::install(const Timers* timers) {
    gTimers.store(timers, std::memory_order_release);
}

std::unique_ptr<QuietTimer> SystemTimers::quietTimer(std::chrono::milliseconds interval,
                                                     std::function<void()> timeout) const {
    return std::make_unique<SystemQuietTimer>(interval, std::move(timeout));
}

// The source in force before, possibly null, is what the destructor reinstalls. Nested scopes must
// therefore end in the reverse order of their start, or an older source comes back too early.
ScopedTimers::ScopedTimers(const Timers& timers) : m_previous(gTimers.load()) {
    Timers::install(&timers);
}

ScopedTimers::~ScopedTimers() {
    Timers::install(m_previous);
}
