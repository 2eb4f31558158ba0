#pragma once

#include <csignal>

#include <sys/resource.h>

// While it lives, no file this process writes grows past `bytes`: a write
// beyond fails with EFBIG rather than the process being ended by SIGXFSZ,
// as when a disk fills up mid-write. Both are put back when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        m_signal = ::sigaction(SIGXFSZ, &ignore, &m_before) == 0;
        m_read = ::getrlimit(RLIMIT_FSIZE, &m_limits) == 0;
        if (!m_signal || !m_read) return;
        rlimit narrowed = m_limits;
        narrowed.rlim_cur = bytes < m_limits.rlim_max ? bytes : m_limits.rlim_max;
        m_set = ::setrlimit(RLIMIT_FSIZE, &narrowed) == 0;
    }
    ~FileSizeLimit() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_limits);
        if (m_signal) ::sigaction(SIGXFSZ, &m_before, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit took.
    bool holds() const { return m_set; }

private:
    struct sigaction m_before = {};
    rlimit m_limits = {};
    bool m_signal = false;
    bool m_read = false;
    bool m_set = false;
};
