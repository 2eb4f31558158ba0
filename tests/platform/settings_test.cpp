// The user defaults over whatever may stand at their path: they are read
// only from a regular file of a sane size, anything else goes aside for the
// defaults, and a write never replaces anything but a regular file.

#include "platform/settings.h"

#include "tests/support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Each value is one thing placed at the settings path, or at its lock file beside it, before
// Settings first opens. The checks further down branch on it.
enum class Entry {
    NamedPipe,
    LinkToDevice,
    Folder,
    LinkToFile,
    DanglingLink,
    NamedPipeAtTheLockFile,
    FileOfTheLargestSaneSize,
    LargerFile,
};

// Defaults followed by blank lines, `size` bytes in all.
QByteArray paddedDefaults(const QByteArray& stored, qsizetype size) {
    // `size` must be at least `stored.size()`. The stored defaults are 22 bytes, so for a size of
    // 1 << 20 = 1048576, 1048554 newlines are appended and the content still parses to the same
    // key.
    return stored + QByteArray(size - stored.size(), '\n');
}

// Returns only the S_IFMT bits, or 0 when the entry cannot be stat'ed. Since 0 equals no S_IF*
// value, a missing entry fails every type comparison. `followLinks` picks stat or lstat, so a link
// can be told apart from what it leads to.
mode_t typeAt(const QString& path, bool followLinks) {
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    const int rc = followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    return rc == 0 ? st.st_mode & S_IFMT : 0;
}

// An unopenable or missing file yields an empty array, the same as an empty file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whatever waits for ever to open a named pipe is let go after a while, so
// that a hang fails the test instead of stopping it: a writer opens each
// pipe and closes it again, which the waiting reader sees as an empty file.
class Watchdog {
public:
    // The thread starts running in the constructor and uses the mutex, the condition and `m_done`.
    // It works because `m_thread` is declared after all of them, so they are constructed first.
    explicit Watchdog(QStringList pipes) : m_pipes(std::move(pipes)), m_thread([this] { run(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Read from the test thread while run() may write it, which is why `m_fired` is atomic.
    bool fired() const { return m_fired; }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        // Returns true when the destructor set `m_done` within 10 seconds, so nothing was stuck
        // and no pipe is touched.
        if (m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; })) return;
        m_fired = true;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; }))
            for (const QString& pipe : m_pipes) {
                // O_NONBLOCK makes this open fail at once when nobody is reading the FIFO, so only
                // a reader actually blocked in open is released. Its read then sees end of file.
                const int fd =
                    ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
    }

    QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

} // namespace

// Needed for QTest::addColumn and QFETCH to carry Entry values.
Q_DECLARE_METATYPE(Entry)

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whatStandsAtThePath_data() {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("named pipe") << Entry::NamedPipe;
        QTest::newRow("link to a device") << Entry::LinkToDevice;
        QTest::newRow("folder") << Entry::Folder;
        QTest::newRow("link to a file") << Entry::LinkToFile;
        QTest::newRow("link that leads nowhere") << Entry::DanglingLink;
        QTest::newRow("named pipe at the lock file") << Entry::NamedPipeAtTheLockFile;
        QTest::newRow("file of 1 MiB") << Entry::FileOfTheLargestSaneSize;
        QTest::newRow("file of 1 MiB and a byte") << Entry::LargerFile;
    }

    void whatStandsAtThePath() {
        QFETCH(Entry, entry);
        QTemporaryDir tmp;
        const QString config = tmp.filePath(QStringLiteral("config"));
        // With XDG_CONFIG_HOME pointed at `config` further down, the checks expect Settings to use
        // exactly this path.
        const QString path = config + QStringLiteral("/VLQ/Tillora.conf");
        const QString aside = path + QStringLiteral(".set-aside");
        QVERIFY(QDir().mkpath(config + QStringLiteral("/VLQ")));
        const QByteArray stored = "[General]\nlook=carbon\n";
        const QString elsewhere = tmp.filePath(QStringLiteral("dotfiles/tillora.conf"));
        const QString device = tmp.filePath(QStringLiteral("device"));
        // These are the FIFOs the Watchdog releases. The set-aside name is included because a pipe
        // that is moved keeps whoever is opening it waiting there.
        QStringList pipes;

        switch (entry) {
        case Entry::NamedPipe:
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            pipes << path << aside;
            break;
        case Entry::LinkToDevice:
            // A device of the test's own, where it may make one: should it
            // be written through, no device of the machine's is lost.
            if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) !=
                0) {
                // As root, a failed mknod means devices cannot be made here. Other users fall back
                // to a link to /dev/null, so the later check through `device` still meets a
                // character device.
                if (::geteuid() == 0) QSKIP("no device can be made here");
                QVERIFY(QFile::link(QStringLiteral("/dev/null"), device));
            }
            QVERIFY(QFile::link(device, path));
            break;
        case Entry::Folder:
            QVERIFY(QDir().mkpath(path));
            // The file inside lets the aside check prove that the folder was moved whole rather
            // than recreated.
            QVERIFY(QFile(path + QStringLiteral("/inside")).open(QIODevice::WriteOnly));
            break;
        case Entry::LinkToFile: {
            QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
            file.close();
            QVERIFY(QFile::link(elsewhere, path));
            break;
        }
        case Entry::DanglingLink:
            QVERIFY(QFile::link(elsewhere, path));
            break;
        // The settings file itself is regular and is expected to be read. Only the FIFO at the
        // lock path is expected to go aside.
        case Entry::NamedPipeAtTheLockFile: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
            file.close();
            QVERIFY(::mkfifo(QFile::encodeName(path + QStringLiteral(".lock")).constData(), 0600) ==
                    0);
            pipes << path + QStringLiteral(".lock") << path + QStringLiteral(".lock.set-aside");
            break;
        }
        case Entry::FileOfTheLargestSaneSize:
        case Entry::LargerFile: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 1048576 bytes is the largest size kept. The LargerFile case writes 1048577 bytes,
            // one byte over.
            const qsizetype size = (1 << 20) + (entry == Entry::LargerFile ? 1 : 0);
            QCOMPARE(file.write(paddedDefaults(stored, size)), size);
            break;
        }
        }

        const ScopedEnv env{{"XDG_CONFIG_HOME", QFile::encodeName(config).constData()}};
        // Only these three cases let the stored "carbon" be read. Every other case falls back to
        // the default.
        const bool keeps = entry == Entry::LinkToFile || entry == Entry::NamedPipeAtTheLockFile ||
                           entry == Entry::FileOfTheLargestSaneSize;
        {
            // The watchdog's scope encloses the Settings object, so a block in construction,
            // reading, sync or the destructor's final write is all covered. Its `fired` flag is
            // checked before it is destroyed.
            Watchdog watchdog(pipes);
            {
                Settings settings;
                QCOMPARE(settings.stringValue(QStringLiteral("look"), QStringLiteral("default")),
                         keeps ? QStringLiteral("carbon") : QStringLiteral("default"));
                settings.setValue(QStringLiteral("look"), QStringLiteral("studio"));
                settings.sync();
                // This value is set after the last explicit sync. The content check below
                // therefore shows it was written when the Settings object was destroyed.
                settings.setValue(QStringLiteral("welcomed"), true);
                // The rest is written as the settings go.
            }
            QVERIFY2(!watchdog.fired(), "the settings waited on a named pipe");
        }

        switch (entry) {
        case Entry::LinkToFile:
            // Kept as the money file keeps such a link: the new content goes
            // to the file it leads to.
            QCOMPARE(typeAt(path, false), mode_t(S_IFLNK));
            QCOMPARE(QFile::symLinkTarget(path), elsewhere);
            QCOMPARE(typeAt(elsewhere, false), mode_t(S_IFREG));
            QVERIFY(!QFileInfo::exists(aside));
            break;
        case Entry::NamedPipeAtTheLockFile:
            QCOMPARE(typeAt(path, false), mode_t(S_IFREG));
            // The pipe that stood at the lock path is found under the lock name with ".set-aside"
            // appended, still a FIFO.
            QCOMPARE(typeAt(path + QStringLiteral(".lock.set-aside"), false), mode_t(S_IFIFO));
            break;
        default:
            QCOMPARE(typeAt(path, false), mode_t(S_IFREG));
            break;
        }
        // contentOf follows links, so in the LinkToFile case this reads `elsewhere`.
        const QByteArray written = contentOf(path);
        QVERIFY2(written.contains("look=studio") && written.contains("welcomed=true"),
                 written.constData());

        // What stood there is kept aside, as it was.
        switch (entry) {
        case Entry::NamedPipe:
            QCOMPARE(typeAt(aside, false), mode_t(S_IFIFO));
            break;
        case Entry::LinkToDevice:
            QCOMPARE(QFile::symLinkTarget(aside), device);
            QCOMPARE(typeAt(device, true), mode_t(S_IFCHR));
            break;
        case Entry::Folder:
            QVERIFY(QFileInfo::exists(aside + QStringLiteral("/inside")));
            break;
        case Entry::DanglingLink:
            QCOMPARE(QFile::symLinkTarget(aside), elsewhere);
            QVERIFY(!QFileInfo::exists(elsewhere));
            break;
        case Entry::LargerFile:
            // The oversized file lies aside byte for byte as it was written.
            QCOMPARE(contentOf(aside), paddedDefaults(stored, (1 << 20) + 1));
            break;
        case Entry::LinkToFile:
        case Entry::NamedPipeAtTheLockFile:
        case Entry::FileOfTheLargestSaneSize:
            QVERIFY(!QFileInfo::exists(aside));
            break;
        }

        // The next start reads what was written.
        const Settings again;
        // A fresh Settings on the same environment has to read the replaced or updated file.
        QCOMPARE(again.stringValue(QStringLiteral("look")), QStringLiteral("studio"));
        QVERIFY(again.boolValue(QStringLiteral("welcomed")));
    }

    // Something that is no file may turn up while the program runs; the
    // next write moves it aside too.
    void aNamedPipeThatTurnsUpLater() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("defaults.ini"));
        // Built before the Settings object, so a block at either sync is released, whether at the
        // path or at its aside name.
        Watchdog watchdog({path, path + QStringLiteral(".set-aside")});
        {
            Settings settings(path);
            settings.setValue(QStringLiteral("look"), QStringLiteral("carbon"));
            settings.sync();
            QCOMPARE(typeAt(path, false), mode_t(S_IFREG));
            QVERIFY(QFile::remove(path));
            // Between the two syncs, the regular file the first sync wrote is swapped for a FIFO.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            settings.setValue(QStringLiteral("look"), QStringLiteral("studio"));
            settings.sync();
        }
        QVERIFY2(!watchdog.fired(), "the settings waited on a named pipe");
        // After the second sync the path is regular again and the FIFO lies aside.
        QCOMPARE(typeAt(path, false), mode_t(S_IFREG));
        QCOMPARE(typeAt(path + QStringLiteral(".set-aside"), false), mode_t(S_IFIFO));
        QCOMPARE(Settings(path).stringValue(QStringLiteral("look")), QStringLiteral("studio"));
    }
};

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
