#pragma once

// Timing for the measuring harnesses (not for tests): wall-clock and
// main-thread CPU milliseconds of a piece of work, or of an action up to
// the window's next frame, and a one-line report of the median of runs.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace frametiming {

// One measurement: wall-clock milliseconds and the milliseconds of CPU time
// the main thread spent (which is where the offscreen platform renders too),
// the second being what a loaded machine disturbs least.
struct Ms {
    double wall = 0;
    double cpu = 0;
};

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class Stopwatch {
public:
    Stopwatch() : m_cpu(threadCpuMs()) { m_wall.start(); }
    Ms elapsed() const { return {m_wall.nsecsElapsed() / 1e6, threadCpuMs() - m_cpu}; }

private:
    QElapsedTimer m_wall;
    double m_cpu;
};

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline void report(const char* what, const std::vector<Ms>& runs) {
    if (runs.empty()) return;
    std::vector<double> wall, cpu;
    for (const Ms& m : runs) {
        wall.push_back(m.wall);
        cpu.push_back(m.cpu);
    }
    std::printf("%-56s wall %7.2f ms (min %7.2f)  cpu %7.2f ms (min %7.2f)\n", what, median(wall),
                *std::min_element(wall.begin(), wall.end()), median(cpu),
                *std::min_element(cpu.begin(), cpu.end()));
}

// From the action to the end of the next frame of the window.
inline Ms toFrame(QQuickWindow* window, const std::function<void()>& action) {
    QEventLoop loop;
    Ms ms;
    std::optional<Stopwatch> watch;
    auto done = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        ms = watch->elapsed();
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    watch.emplace();
    action();
    window->requestUpdate();
    loop.exec();
    QObject::disconnect(done);
    return ms;
}

inline Ms timed(const std::function<void()>& work) {
    const Stopwatch watch;
    work();
    return watch.elapsed();
}

// Where the time of one action up to its frame goes, in wall milliseconds:
// the action itself (the model's work and the bindings it sets off, all on
// the main thread), then up to the scene graph's synchronisation (polish:
// layouts and text), the synchronisation (paint nodes, glyphs) and the
// rendering up to the frame on screen.
struct Phases {
    Ms action;
    double polish = 0, sync = 0, render = 0;
};

inline Phases phasedToFrame(QQuickWindow* window, const std::function<void()>& action) {
    QEventLoop loop;
    QElapsedTimer clock;
    double acted = 0, syncStart = 0, syncEnd = 0, swapped = 0;
    const auto at = [&clock] { return clock.nsecsElapsed() / 1e6; };
    const QList<QMetaObject::Connection> connections = {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [&] { syncStart = syncStart ? syncStart : at(); }, Qt::DirectConnection),
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [&] { syncEnd = syncEnd ? syncEnd : at(); }, Qt::DirectConnection),
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = at();
            loop.quit();
        })};
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    clock.start();
    Phases out;
    out.action = timed(action);
    acted = at();
    window->requestUpdate();
    loop.exec();
    for (const auto& c : connections)
        QObject::disconnect(c);
    if (syncStart > 0) {
        out.polish = syncStart - acted;
        out.sync = syncEnd - syncStart;
        out.render = swapped - syncEnd;
    }
    return out;
}

inline void reportPhases(const char* what, const std::vector<Phases>& runs) {
    std::vector<double> action, actionCpu, polish, sync, render;
    for (const Phases& p : runs) {
        action.push_back(p.action.wall);
        actionCpu.push_back(p.action.cpu);
        polish.push_back(p.polish);
        sync.push_back(p.sync);
        render.push_back(p.render);
    }
    std::printf("  %-54s action %6.2f (cpu %6.2f)  polish %6.2f  sync %6.2f  render %6.2f\n", what,
                median(action), median(actionCpu), median(polish), median(sync), median(render));
}

} // namespace frametiming
