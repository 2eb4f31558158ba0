#include "platform/atomicfile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/heldreleases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets the process's umask for one test and gives the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

class AtomicWrite : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("out.json")) const {
        return dir.filePath(name);
    }
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    static int modeOf(const QString& file) {
        struct stat st;
        if (::stat(QFile::encodeName(file).constData(), &st) != 0) return -1;
        return int(st.st_mode & 07777);
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static bool put(const QString& file, const QByteArray& bytes, int mode) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
               ::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0;
    }

    QTemporaryDir dir;
};

TEST_F(AtomicWrite, AFixedModeIsExactWhateverTheUmaskAndTheOldFile) {
    for (const int mask : {0, 022, 077}) {
        for (const int mode : {0600, 0644}) {
            SCOPED_TRACE(
                QStringLiteral("umask %1, mode %2").arg(mask, 0, 8).arg(mode, 0, 8).toStdString());
            const ScopedUmask scopedUmask{mode_t(mask)};
            QFile::remove(path());
            QString error;
            ASSERT_TRUE(AtomicFile::write(path(), "new", mode, &error)) << error.toStdString();
            EXPECT_EQ(modeOf(path()), mode);

            ASSERT_TRUE(put(path(), "old", 0666));
            ASSERT_TRUE(AtomicFile::write(path(), "newer", mode, &error)) << error.toStdString();
            EXPECT_EQ(read(path()), "newer");
            EXPECT_EQ(modeOf(path()), mode);
            EXPECT_EQ(entries(), QStringList{"out.json"});
        }
    }
}

TEST_F(AtomicWrite, KeptPermissionsComeFromTheOldFileOrElseTheUmask) {
    AtomicFile::Options options;
    options.keepPermissions = true;
    for (const int mask : {022, 027, 077}) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(mask, 0, 8).toStdString());
        const ScopedUmask scopedUmask{mode_t(mask)};
        QFile::remove(path());
        ASSERT_TRUE(AtomicFile::write(path(), "new", options));
        EXPECT_EQ(modeOf(path()), 0666 & ~mask);

        ASSERT_TRUE(put(path(), "old", 0604));
        ASSERT_TRUE(AtomicFile::write(path(), "newer", options));
        EXPECT_EQ(read(path()), "newer");
        EXPECT_EQ(modeOf(path()), 0604);
        EXPECT_EQ(entries(), QStringList{"out.json"});
    }
}

// Each failure names the step and the file, or gives the system's text alone;
// the old entry stays as it was and nothing is left beside it.
TEST_F(AtomicWrite, FailuresLeaveEverythingAsItWasAndSayWhy) {
    struct Case {
        const char* target;
        bool systemTextOnly;
        const char* error;
    };
    const Case cases[] = {
        {"missing/out.json", false, "Could not write out.json: No such file or directory"},
        {"missing/out.json", true, "No such file or directory"},
        {"folder", false, "Could not replace folder: Is a directory"},
        {"folder", true, "Is a directory"},
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder/inside")));
    const QStringList before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        AtomicFile::Options options;
        options.systemTextOnly = c.systemTextOnly;
        QString error;
        EXPECT_FALSE(AtomicFile::write(path(c.target), "new", options, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(entries(), before);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder/inside"))).isDir());
    }
}

TEST_F(AtomicWrite, AShortTemporaryNameLetsTheLongestTargetNameBeWritten) {
    const QString name = QString(255 - 5, u'n') + QStringLiteral(".json");
    AtomicFile::Options options;
    options.tempPrefix = ".t-";
    options.tempSuffix = ".tmp";
    QString error;
    ASSERT_TRUE(AtomicFile::write(path(name), "long", options, &error)) << error.toStdString();
    EXPECT_EQ(read(path(name)), "long");
    EXPECT_EQ(entries(), QStringList{name});
}

// A large replaced file is freed after the write, on a worker thread; until
// then it keeps a name that removeLeftovers() sweeps, and once freed nothing
// is left but the new file. A small one goes with the rename, and a file
// with other names (a backup's link) is never touched.
TEST_F(AtomicWrite, ALargeReplacedFileIsReleasedLaterAndLeavesNothing) {
    struct Case {
        const char* label;
        qint64 from;
        bool otherName;
        size_t held; // releases left for later
    };
    const Case cases[] = {{"large", 3, false, 1}, {"small", 100, false, 0}, {"linked", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(path());
        QFile::remove(path(QStringLiteral("backup.json")));
        ASSERT_TRUE(put(path(), "old content", 0600));
        if (c.otherName) {
            ASSERT_EQ(::link(QFile::encodeName(path()).constData(),
                             QFile::encodeName(path(QStringLiteral("backup.json"))).constData()),
                      0);
        }
        const QStringList before = entries();
        AtomicFile::Options options;
        options.releaseLaterFrom = c.from;
        QString error;
        HeldReleases releases;
        ASSERT_TRUE(AtomicFile::write(path(), "new", options, &error)) << error.toStdString();
        EXPECT_EQ(read(path()), "new");
        EXPECT_EQ(releases.count(), c.held);
        // What still stands beside it is the old file, under a name of the
        // form a sweep removes.
        static const QRegularExpression heldName(
            QStringLiteral("^\\.out\\.json\\.[A-Za-z0-9]{12}\\.tillora-part$"));
        QStringList beside = entries();
        for (const QString& name : before)
            beside.removeOne(name);
        EXPECT_EQ(size_t(beside.size()), c.held) << beside.join(' ').toStdString();
        for (const QString& name : beside) {
            EXPECT_TRUE(heldName.match(name).hasMatch()) << name.toStdString();
            EXPECT_EQ(read(path(name)), "old content");
        }
        releases.release();
        AtomicFile::waitForReleases();
        EXPECT_EQ(entries(), before);
        // The other name still holds the old content.
        EXPECT_EQ(read(path(QStringLiteral("backup.json"))),
                  c.otherName ? "old content" : "<unreadable>");
    }
}

// The writer does not wait for the release: the runner in force by default
// takes it to a thread of its own, so the write returns with the replaced
// file still held. Here that thread waits at a gate until the write has
// been looked at.
TEST_F(AtomicWrite, TheReleaseRunsAfterTheWriteOnAThreadOfItsOwn) {
    ASSERT_TRUE(put(path(), "old content", 0600));
    const QStringList before = entries();
    const std::thread::id writer = std::this_thread::get_id();
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::promise<std::thread::id> ran;
    std::future<std::thread::id> ranOn = ran.get_future();
    AtomicFile::setReleaseRunner([&](std::function<void()> release) {
        AtomicFile::ownThreads()([&ran, opened, writer, release = std::move(release)] {
            ran.set_value(std::this_thread::get_id());
            // On the writer's own thread it would wait for ever.
            if (std::this_thread::get_id() != writer) opened.wait();
            release();
        });
    });
    // Whatever fails below, the thread is let go and the runner put back.
    struct Restore {
        std::promise<void>& gate;
        bool open = false;
        ~Restore() {
            if (!open) gate.set_value();
            AtomicFile::waitForReleases();
            AtomicFile::setReleaseRunner({});
        }
    } restore{gate};

    AtomicFile::Options options;
    options.releaseLaterFrom = 0;
    QString error;
    ASSERT_TRUE(AtomicFile::write(path(), "new", options, &error)) << error.toStdString();
    QStringList beside = entries();
    for (const QString& name : before)
        beside.removeOne(name);
    ASSERT_EQ(beside.size(), 1) << "the replaced file is gone with the write";
    EXPECT_EQ(read(path(beside[0])), "old content");

    gate.set_value();
    restore.open = true;
    AtomicFile::waitForReleases();
    EXPECT_NE(ranOn.get(), writer);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(read(path()), "new");
}

// A file of many megabytes handed over in pieces is flushed while it is
// still being written; it arrives whole, and a producer that stops or a
// write that fails after those flushes began leaves the old file alone and
// no temporary file behind.
TEST_F(AtomicWrite, ALargeFileInPiecesArrivesWholeOrNotAtAll) {
    struct Case {
        const char* label;
        qint64 stopAfter; // the producer stops once this much is written (-1: never)
        rlim_t sizeLimit; // the largest file this process may write
        bool written;
        const char* error;
    };
    const Case cases[] = {
        {"whole", -1, RLIM_INFINITY, true, ""},
        {"producer stops", 20 << 20, RLIM_INFINITY, false, ""},
        {"disk refuses", -1, 12 << 20, false, "Could not write out.json: File too large"},
    };
    // Pieces of uneven sizes whose bytes tell where they belong.
    QByteArray expected;
    std::vector<QByteArray> pieces;
    for (int i = 0; expected.size() < (30 << 20); ++i) {
        QByteArray piece(300'000 + (i * 7919) % 900'000, char('a' + i % 26));
        piece.prepend(QByteArray::number(i));
        expected += piece;
        pieces.push_back(std::move(piece));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(put(path(), "old content", 0600));
        QString error;
        std::optional<FileSizeLimit> limit(std::in_place, c.sizeLimit);
        ASSERT_TRUE(limit->holds());
        const bool ok = AtomicFile::write(
            path(),
            [&](const AtomicFile::Sink& sink) {
                qint64 sent = 0;
                for (size_t i = 0; i < pieces.size(); i += 3) {
                    if (c.stopAfter >= 0 && sent >= c.stopAfter) return false;
                    const QByteArrayView some[3] = {
                        pieces[i], i + 1 < pieces.size() ? pieces[i + 1] : QByteArrayView(),
                        i + 2 < pieces.size() ? pieces[i + 2] : QByteArrayView()};
                    if (!sink(some)) return false;
                    for (const QByteArrayView piece : some)
                        sent += piece.size();
                }
                return true;
            },
            AtomicFile::Options{}, &error);
        limit.reset();
        EXPECT_EQ(ok, c.written);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(read(path()), c.written ? expected : QByteArray("old content"));
        EXPECT_EQ(modeOf(path()), 0600);
        EXPECT_EQ(entries(), QStringList{"out.json"});
    }
}

// A process killed in the middle of a save leaves its temporary file
// behind, full or not; the writer names it so that removeLeftovers() finds
// it, and the file it was to replace stays whole.
TEST(AtomicWriteCrash, WhatAKilledWriteLeavesIsSweptAndTheOldFileStays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again from the start; it finds
    // the parent's folder here rather than making one of its own.
    const char* kFolder = "TILLORA_CRASH_TEST_FOLDER";
    std::optional<QTemporaryDir> own;
    QString folder = qEnvironmentVariable(kFolder);
    if (folder.isEmpty()) {
        own.emplace();
        ASSERT_TRUE(own->isValid());
        folder = own->path();
        qputenv(kFolder, QFile::encodeName(folder));
    }
    const QString target = folder + QStringLiteral("/tillora.json");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    EXPECT_EXIT(
        {
            // Dies the moment the temporary file appears, before the rename.
            std::thread watcher([folder] {
                while (true) {
                    const QStringList names =
                        QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
                    if (names.size() > 1) ::kill(::getpid(), SIGKILL);
                }
            });
            watcher.detach();
            AtomicFile::write(target, QByteArray(64 << 20, 'x'), 0600);
            std::_Exit(0); // the write won the race: nothing was shown
        },
        ::testing::KilledBySignal(SIGKILL), "");
    qunsetenv(kFolder);

    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(all.size(), 2) << all.join(u' ').toStdString();
    EXPECT_EQ(AtomicFile::removeLeftovers(folder), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"tillora.json"});
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

// Whether two files hold the same bytes, read a piece at a time.
bool sameContent(const QString& a, const QString& b) {
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    while (!first.atEnd())
        if (first.read(1 << 20) != second.read(1 << 20)) return false;
    return second.atEnd();
}

// This process's address space now, in bytes.
rlim_t addressSpace() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return rlim_t(statm.readLine().split(' ').value(0).toULongLong()) *
           rlim_t(::sysconf(_SC_PAGESIZE));
}

// A money file that a sync tool or a restore left with other bits than the
// program's own is copied rather than linked: the copy takes a few pieces of
// memory, whatever the file's size. The copying child may use a quarter of
// the file's size on top of what it has when it starts.
TEST(AtomicSnapshot, ACopyOfALargeFileTakesLittleMemoryAndHoldsTheSameBytes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr qint64 kSize = qint64(128) << 20;
    // The death test's child runs this body again from the start; it finds
    // the parent's folder here rather than making one of its own.
    const char* kFolder = "TILLORA_SNAPSHOT_TEST_FOLDER";
    std::optional<QTemporaryDir> own;
    QString folder = qEnvironmentVariable(kFolder);
    const bool parent = folder.isEmpty();
    if (parent) {
        own.emplace();
        ASSERT_TRUE(own->isValid());
        folder = own->path();
        qputenv(kFolder, QFile::encodeName(folder));
    }
    const QString source = folder + QStringLiteral("/tillora.json");
    const QString target = folder + QStringLiteral("/backup.json");
    if (parent) {
        // Mostly a hole, with a mark at each end and one across a piece's
        // border, so that a piece out of place shows.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("{\"start\": 1") > 0);
        ASSERT_TRUE(file.seek((qint64(3) << 20) - 5));
        ASSERT_TRUE(file.write("across a border") > 0);
        ASSERT_TRUE(file.resize(kSize - 5));
        ASSERT_TRUE(file.seek(kSize - 5));
        ASSERT_TRUE(file.write("end}\n") == 5);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
    }

    EXPECT_EXIT(
        {
            rlimit limit = {};
            limit.rlim_cur = limit.rlim_max = addressSpace() + rlim_t(kSize / 4);
            if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
            QString error;
            const bool copied = AtomicFile::snapshot(source, target, 0600, &error);
            std::_Exit(copied ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv(kFolder);

    EXPECT_TRUE(sameContent(source, target));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, kSize);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"backup.json", "tillora.json"}));
}

} // namespace
