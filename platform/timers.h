#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A wait that each start puts off: the program's quiet times (the reminder
// rebuild waits one quiet second after the last change). The installed
// source makes them: the event loop's timers, unless a test installed one it
// runs by hand, the way it pins the clock.
class QuietTimer {
public:
    virtual ~QuietTimer() = default;
    // Starts the wait, or starts it over.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class Timers {
public:
    virtual ~Timers() = default;
    // A timer that calls `timeout` on the calling thread once `interval` has
    // passed since its last start.
    virtual std::unique_ptr<QuietTimer> quietTimer(std::chrono::milliseconds interval,
                                                   std::function<void()> timeout) const = 0;

    // The source in force: the event loop's unless a test installed another.
    static const Timers& current();
    // Installs a source for the whole process (nullptr: the event loop's
    // again). Prefer ScopedTimers in tests.
    static void install(const Timers* timers);
};

class SystemTimers final : public Timers {
public:
    std::unique_ptr<QuietTimer> quietTimer(std::chrono::milliseconds interval,
                                           std::function<void()> timeout) const override;
};

// Installs a source for as long as it lives and then puts back the one before.
class ScopedTimers {
public:
    explicit ScopedTimers(const Timers& timers);
    ~ScopedTimers();
    ScopedTimers(const ScopedTimers&) = delete;
    ScopedTimers& operator=(const ScopedTimers&) = delete;

private:
    const Timers* m_previous;
};
