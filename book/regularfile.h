#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a file that the user or the desktop may have replaced with
// anything: only a regular file is ever read.
namespace RegularFile {

// The whole content of the regular file at `path` (links are followed), or
// none, with the reason in `error`. A folder, a named pipe, a device or a
// socket is refused without a byte read from it and without waiting for a
// writer: the path is opened non-blocking and looked at before reading. A
// file of more than `maxBytes` (when not negative) is refused before it is
// read.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = -1, QString* error = nullptr);

} // namespace RegularFile
