#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// Reading a file that the user or the desktop may have replaced with
// anything: only a regular file is ever read.
namespace RegularFile {

// A regular file open for reading, closed with the handle.
class Handle {
public:
    explicit Handle(int fd) : m_fd(fd) {}
    ~Handle();
    Handle(Handle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Handle& operator=(Handle&&) = delete;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The regular file at `path` (links followed), open for reading, or none,
// with the reason in `error`; what is not a regular file is refused as
// read() refuses it, without a byte read from it.
std::optional<Handle> open(const QString& path, QString* error = nullptr);

// The whole content of the regular file at `path` (links are followed), or
// none, with the reason in `error`. A folder, a named pipe, a device or a
// socket is refused without a byte read from it and without waiting for a
// writer: the path is opened non-blocking and looked at before reading. A
// file of more than `maxBytes` (when not negative) is refused before it is
// read.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = -1, QString* error = nullptr);

} // namespace RegularFile
