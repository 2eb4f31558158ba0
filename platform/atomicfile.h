#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <span>

// Files that a crash or a power cut never leaves half written: a reader
// finds the old content or the new, whole.
namespace AtomicFile {

// How `write` treats permissions, the temporary file and failures. The
// defaults suit the program's own private files.
struct Options {
    // The written file's permission bits, whatever the user's umask.
    int mode = 0600;
    // Instead of `mode`: a file that is replaced keeps the bits it has, and a
    // new one gets those of any file the user makes (0666 less the umask).
    bool keepPermissions = false;
    // The temporary file is named `tempPrefix`, twelve random letters or
    // digits and `tempSuffix`. An empty prefix stands for a dot, the target's
    // name (cut to 200 bytes) and a dot, and then an empty suffix stands for
    // ".tillora-part": a name of that form is always the writer's own, which
    // is what lets removeLeftovers() find the files a crash left behind. A
    // short fixed prefix keeps a long target name from making the temporary
    // name too long for the file system.
    QByteArray tempPrefix;
    QByteArray tempSuffix;
    // `error` gets the system's own text alone, not "Could not write
    // <name>: <text>".
    bool systemTextOnly = false;
    // Whether a failed flush of the folder after the rename fails the write.
    // The new content is in place by then; only the rename's survival of a
    // power cut is in doubt.
    bool folderFlushRequired = true;
    // A replaced file of at least this many bytes (when not negative) is
    // released on a worker thread: freeing the blocks of a large file is
    // a good part of a rename's time, and nobody needs to wait for it. The
    // old file keeps a second name of the temporary form until then (swept
    // by removeLeftovers() after a crash); waitForReleases() waits for it.
    // The memory that caches such a file's content is given back before the
    // new content is written, which then takes it instead of fresh memory.
    qint64 releaseLaterFrom = -1;
};

// Writes `bytes` to a new file beside `path`, flushes it to the disk, renames
// it over `path` and flushes the folder. False, with the reason in `error`,
// when any step fails; then `path` is untouched (unless only the folder
// flush failed) and no temporary file is left behind.
bool write(const QString& path, QByteArrayView bytes, const Options& options,
           QString* error = nullptr);

// Takes the content in order, a few pieces at a time; false when they could
// not be written.
using Sink = std::function<bool(std::span<const QByteArrayView> pieces)>;

// The same with the content handed to a sink by `produce` as it is made, so
// that the file receives the first bytes while the rest are still being
// made, and the disk starts on them at once. When `produce` gives false the
// write fails as above; `error` then holds the reason for a failed write
// and stays as it is when none failed (`produce` stopped on its own).
bool write(const QString& path, const std::function<bool(const Sink& sink)>& produce,
           const Options& options, QString* error = nullptr);

// Waits until the files that writes released on a worker thread are gone.
void waitForReleases();

// Runs the release of one replaced file.
using ReleaseRunner = std::function<void(std::function<void()> release)>;
// The runner in force unless another is set: each release on a thread of
// its own, which the write does not wait for.
ReleaseRunner ownThreads();
// Where releases run from now on: wherever the runner puts them (an empty
// runner: ownThreads()); waitForReleases() waits for those too. A test
// holds them back with it, to see a replaced file still held after the
// write.
void setReleaseRunner(ReleaseRunner runner);

// The same with the default options and `mode` as the permission bits.
bool write(const QString& path, QByteArrayView bytes, int mode = 0600, QString* error = nullptr);

// Puts at `target` the content that the regular file at `source` (links
// followed) holds now, with the permission bits `mode`. Where that file
// already has exactly those bits and the file system allows, `target`
// becomes a second name of it (a hard link), which costs no copy: that is
// the content as it stood for as long as the file is only ever replaced by
// write(), never changed in place. Otherwise the content is copied with
// write(), a piece at a time, in the same small memory whatever the file's
// size. An existing `target` is replaced. False, with the reason in
// `error`, when neither works.
bool snapshot(const QString& source, const QString& target, int mode = 0600,
              QString* error = nullptr);

// Moves the entry at `path` (file, folder or link) to a name in `folder` made
// of `stem` and `suffix` ("stem.json", then "stem-2.json", ...) that nothing
// holds yet; an existing entry is never replaced. The new path goes to
// `movedTo`. False, with the reason in `error`, when it cannot be moved.
bool moveAside(const QString& path, const QString& folder, const QString& stem,
               const QString& suffix, QString* movedTo, QString* error = nullptr);

// Whether anything at all lies at `path`, a link that points nowhere included.
bool entryExists(const QString& path);

// Removes from `folder` the temporary files of writes that never finished
// (the process died between creating and renaming one): regular files
// whose names have the form the default options give them. Nothing else is
// touched, links and folders of that name included. Must not run while
// another process may be writing into the folder. The number removed.
int removeLeftovers(const QString& folder);

// Where a write to `path` should go so that a link there stays a link: the
// regular file the link leads to (through any chain of links), or `path`
// itself when no link stands there or it leads to anything else.
QString linkTarget(const QString& path);

// Creates the folder (and any missing parents) when it is missing, giving
// it the mode 0700; a folder that exists keeps the mode it has. False when
// there is no folder afterwards.
bool makePrivateFolder(const QString& path);

} // namespace AtomicFile
