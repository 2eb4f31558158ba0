#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct stat;

// One process at a time writes the files of a data folder. Two that both
// saved the whole book would each overwrite the other's changes without a
// word, so whichever comes second must know before it reads anything, and
// the first must know before each save that it still is the one.
class SingleWriter {
public:
    enum class Claim {
        // This process is the one writer.
        Held,
        // Another process writes here; this one must not.
        HeldElsewhere,
        // Nobody holds the lock, and nobody can take it now: no lock file is
        // there and none can be made (the folder cannot be written, or is
        // missing and cannot be made), or what stands there can be neither
        // opened nor moved by this user. No process of this user can save
        // here meanwhile, so the book may be read and kept in memory; this
        // one must not write until a later claim is Held (failure() says
        // why).
        NotYet,
        // Nothing shows that no other process writes: the lock could not be
        // taken for another reason (failure() says why), such as a file
        // system that refuses locks. This one must not write either.
        Unguarded,
    };

    virtual ~SingleWriter() = default;
    // Asks again at every call, and is asked before every write. A held
    // claim stands only while the lock's path still names the file that is
    // locked (a user may remove, rename or replace it while the program
    // runs); where it does not, the path is locked again, and any answer
    // but Held means that this process is the writer no more.
    virtual Claim claim() = 0;
    // The lock's file, for telling the user which one could not be taken.
    virtual QString path() const = 0;
    // Why the last claim came back NotYet or Unguarded, in the system's
    // words; empty after any other answer.
    virtual QString failure() const = 0;
};

// The claim as a kernel lock (flock) on a lock file in the data folder. The
// kernel lets go of it when the process ends, however it ends, so it never
// outlives its writer; and it lives where the data does, whatever folder the
// desktop's runtime services may or may not offer.
class LockFileWriter final : public SingleWriter {
public:
    // The moments of a claim at which a test may hold one process while
    // another claims.
    enum class Step {
        // Something that no process can lock was found at the path, and is
        // to be moved aside.
        Looked,
        // Another process is moving the same thing aside; this one waits
        // (told once).
        Waiting,
        // It is still there, looked at again, and about to be moved.
        Moving,
        // A lock file is open and about to be locked.
        Locking,
    };
    using Pause = std::function<void(Step)>;

    // `path`: the lock file, made with mode 0600 when missing (its folder
    // too, with mode 0700). Its content means nothing and is never written.
    // `pause`, for tests only, is called at each step.
    explicit LockFileWriter(QString path, Pause pause = {});
    ~LockFileWriter() override;
    LockFileWriter(const LockFileWriter&) = delete;
    LockFileWriter& operator=(const LockFileWriter&) = delete;

    // Never waits for another writer: a lock held elsewhere is HeldElsewhere
    // at once. Whatever stands at the path that no process can lock there (a
    // link, a folder, a named pipe, a file this user may not open) is moved
    // aside first, never followed or opened, to a name of its own ending in
    // ".set-aside-" and six letters or digits, and the lock is taken on a
    // new file in its place. A lock counts only when, once taken, the path
    // still names the file locked; otherwise the claim starts again.
    Claim claim() override;
    QString path() const override { return m_path; }
    QString failure() const override { return m_failure; }

private:
    // The lock file open, or -1 with the reason in m_failure and the claim
    // to answer in `refusal`.
    int open(Claim& refusal);
    // Moves what `looked` found at the path aside, unless another process
    // has; 0, or the error that kept it there.
    int setAside(const QByteArray& name, const struct stat& looked);
    // Whether the path still names the file open as `fd`.
    bool namesFile(int fd) const;
    void release();

    QString m_path;
    Pause m_pause;
    QString m_failure;
    int m_fd = -1; // the locked file, while held
};
