#pragma once

#include <QByteArrayView>
#include <QString>

// Files that a crash or a power cut never leaves half written: a reader
// finds the old content or the new, whole.
namespace AtomicFile {

// Writes `bytes` to a new file beside `path`, flushes it to the disk, renames
// it over `path` and flushes the folder. `mode` is the new file's permission
// bits. False, with the reason in `error`, when any step fails; then `path`
// is untouched and no temporary file is left behind.
bool write(const QString& path, QByteArrayView bytes, int mode = 0600, QString* error = nullptr);

// Moves the entry at `path` (file, folder or link) to a name in `folder` made
// of `stem` and `suffix` ("stem.json", then "stem-2.json", ...) that nothing
// holds yet; an existing entry is never replaced. The new path goes to
// `movedTo`. False, with the reason in `error`, when it cannot be moved.
bool moveAside(const QString& path, const QString& folder, const QString& stem,
               const QString& suffix, QString* movedTo, QString* error = nullptr);

// Whether anything at all lies at `path`, a link that points nowhere included.
bool entryExists(const QString& path);

// Creates the folder (and any missing parents) when it is missing, giving
// it the mode 0700; a folder that exists keeps the mode it has. False when
// there is no folder afterwards.
bool makePrivateFolder(const QString& path);

} // namespace AtomicFile
