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
        // Nothing can be known: the file system gives no locks.
        Unguarded,
    };

    virtual ~SingleWriter() = default;
    // Asks once; a claim that is held stays held until this object goes.
    virtual Claim claim() = 0;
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

    // Never waits: a lock held elsewhere is HeldElsewhere at once. What
    // stands at the path that is not a regular file (a link, a folder) gives
    // Unguarded, as does a file system that refuses locks.
    Claim claim() override;
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};
