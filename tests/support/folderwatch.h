#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

// What happened to the entries of a folder while this lives, as the kernel
// tells it (inotify): a process that opens or moves a file there shows,
// whatever it does afterwards.
class FolderWatch {
public:
    // `events`: what to be told of (IN_OPEN, IN_MOVED_FROM...).
    FolderWatch(const QString& folder, uint32_t events)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), events) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderWatch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return m_fd >= 0; }
    // The names of the entries it happened to since the last call, once
    // each time.
    QStringList names() {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (const char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0) names << QFile::decodeName(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};
