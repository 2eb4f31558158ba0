#pragma once

// What the screens' speed harnesses share: a measurement in wall-clock and
// CPU milliseconds, its median over runs, and timing an action to the
// window's next frame.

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

namespace speed {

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

} // namespace speed
