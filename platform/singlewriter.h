#pragma once

#include <QString>

// One process at a time writes the files of a data folder. Two that both
// saved the whole book would each overwrite the other's changes without a
// word, so whichever comes second must know before it reads anything.
class SingleWriter {
public:
    enum class Claim {
        // This process is the one writer, for as long as it lives.
        Held,
        // Another process writes here; this one must not.
        HeldElsewhere,
        // Nothing keeps a second process out: the lock could not be made or
        // taken (failure() says why). This one must not write either.
        Unguarded,
    };

    virtual ~SingleWriter() = default;
    // Asks once; a claim that is held stays held until this object goes.
    virtual Claim claim() = 0;
    // The lock's file, for telling the user which one could not be taken.
    virtual QString path() const = 0;
    // Why the last claim came back Unguarded, in the system's words; empty
    // after any other answer.
    virtual QString failure() const = 0;
};

// The claim as a kernel lock (flock) on a lock file in the data folder. The
// kernel lets go of it when the process ends, however it ends, so it never
// outlives its writer; and it lives where the data does, whatever folder the
// desktop's runtime services may or may not offer.
class LockFileWriter final : public SingleWriter {
public:
    // `path`: the lock file, made with mode 0600 when missing. Its content
    // means nothing and is never written.
    explicit LockFileWriter(QString path);
    ~LockFileWriter() override;
    LockFileWriter(const LockFileWriter&) = delete;
    LockFileWriter& operator=(const LockFileWriter&) = delete;

    // Never waits for another writer: a lock held elsewhere is HeldElsewhere
    // at once. Whatever stands at the path that is not a regular file (a
    // link, a folder, a named pipe) is moved aside to a free name ending in
    // ".set-aside" first, never followed or opened, and the lock is taken on
    // a new file in its place. Unguarded when that cannot be done or the
    // file system refuses the lock.
    Claim claim() override;
    QString path() const override { return m_path; }
    QString failure() const override { return m_failure; }

private:
    // The lock file open, or -1 with the reason in m_failure.
    int open();

    QString m_path;
    QString m_failure;
    int m_fd = -1;
    bool m_held = false;
};
