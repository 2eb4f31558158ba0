#pragma once

#include "platform/atomicfile.h"

#include <functional>
#include <mutex>
#include <vector>

// While it lives, the replaced files that writes release later stay held
// until release() lets them go, so a test sees one still held after its
// write; whatever is still held goes with it.
class HeldReleases {
public:
    HeldReleases() {
        AtomicFile::setReleaseRunner([this](std::function<void()> release) {
            const std::lock_guard lock(m_mutex);
            m_held.push_back(std::move(release));
        });
    }
    ~HeldReleases() {
        release();
        AtomicFile::setReleaseRunner({});
    }
    HeldReleases(const HeldReleases&) = delete;
    HeldReleases& operator=(const HeldReleases&) = delete;

    // How many releases are held back.
    size_t count() {
        const std::lock_guard lock(m_mutex);
        return m_held.size();
    }
    // Runs the held releases, in the order they came.
    void release() {
        std::vector<std::function<void()>> held;
        {
            const std::lock_guard lock(m_mutex);
            held.swap(m_held);
        }
        for (const auto& run : held)
            run();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_held;
};
