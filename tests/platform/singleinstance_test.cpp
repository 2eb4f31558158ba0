// Real processes of the helper claim one data folder: the lock there makes
// one of them its writer whatever the runtime folder is, and the socket in
// the runtime folder carries the hand-over where it can.

#include "platform/singlewriter.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

// One running copy of the helper.
class Copy {
public:
    Copy(const QProcessEnvironment& env, const QString& folder, const QStringList& args = {}) {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(SINGLE_INSTANCE_HELPER), QStringList{folder} + args);
    }
    ~Copy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The next line the copy prints (empty when none comes in time).
    QString line() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000)) return {};
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // Whether a line comes within `ms`.
    bool saysMoreWithin(int ms) {
        return m_process.canReadLine() || m_process.waitForReadyRead(ms);
    }
    bool finished() { return m_process.waitForFinished(5000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    // Ends the way a normal quit does.
    void quit() { m_process.closeWriteChannel(); }
    // Ends the way a crash does: nothing is cleaned up (kill -9).
    void crash() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// The runtime folders a copy may meet: the usual one, Qt's fallback when
// XDG_RUNTIME_DIR is unset, none at all (unset, and the fallback cannot be
// made), and one whose path is too long for a socket address.
enum class Runtime { Set, Unset, None, TooLong };

} // namespace

Q_DECLARE_METATYPE(Runtime)

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_folder = m_tmp->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkdir(m_folder));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateFolder(QStringLiteral("runtime")));
        // Where a missing XDG_RUNTIME_DIR makes the private folder go.
        m_env.insert(QStringLiteral("TMPDIR"), m_tmp->filePath(QStringLiteral("tmp")));
        QVERIFY(QDir().mkdir(m_env.value(QStringLiteral("TMPDIR"))));
    }
    void cleanup() {
        for (qint64 pid : std::exchange(m_children, {}))
            ::kill(pid_t(pid), SIGKILL);
        m_tmp.reset();
    }

    void oneWriterWhateverTheRuntimeFolder_data() {
        QTest::addColumn<Runtime>("runtime");
        QTest::newRow("XDG_RUNTIME_DIR set") << Runtime::Set;
        QTest::newRow("XDG_RUNTIME_DIR unset") << Runtime::Unset;
        QTest::newRow("no runtime folder") << Runtime::None;
        QTest::newRow("runtime folder path too long") << Runtime::TooLong;
    }

    void oneWriterWhateverTheRuntimeFolder() {
        QFETCH(Runtime, runtime);
        const QString socketFolder = useRuntime(runtime);
        const bool canMeet = !socketFolder.isEmpty();

        auto first = std::make_unique<Copy>(m_env, m_folder);
        const QString line = first->line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        if (canMeet) {
            QVERIFY2(socket.startsWith(socketFolder + QLatin1Char('/')), qPrintable(socket));
            QVERIFY(QFileInfo(socket).fileName().startsWith(QStringLiteral("tillora-test-")));
        } else {
            QCOMPARE(socket, QStringLiteral("-"));
        }
        const QFileInfo lockFile(QDir(m_folder).filePath(QStringLiteral("tillora.lock")));
        QVERIFY(lockFile.isFile());
        QCOMPARE(lockFile.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        for (int i = 0; i < 2; ++i) {
            Copy second(m_env, m_folder);
            QCOMPARE(second.line(), QStringLiteral("second"));
            QVERIFY(second.finished());
            QCOMPARE(second.exitCode(), 3);
            if (canMeet)
                QCOMPARE(first->line(), QStringLiteral("activated"));
            else
                QVERIFY(!first->saysMoreWithin(100));
            QVERIFY(first->running());
        }

        // A crash lets go of the lock, and a socket left behind is taken over.
        first->crash();
        first.reset();
        Copy next(m_env, m_folder);
        QCOMPARE(next.line(), QStringLiteral("first ") + socket);
        Copy later(m_env, m_folder);
        QCOMPARE(later.line(), QStringLiteral("second"));
        if (canMeet) QCOMPARE(next.line(), QStringLiteral("activated"));

        // After a normal end the next copy is the writer again, and the
        // socket is gone with the copy that listened.
        next.quit();
        QVERIFY(next.finished());
        QCOMPARE(next.exitCode(), 0);
        if (canMeet) QVERIFY(!QFileInfo::exists(socket));
        Copy again(m_env, m_folder);
        QVERIFY(again.line().startsWith(QStringLiteral("first ")));
    }

    void copiesOnOtherFoldersAreWritersOfTheirOwn() {
        const QString other = m_tmp->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkdir(other));
        Copy first(m_env, m_folder);
        const QString line = first.line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        Copy elsewhere(m_env, other);
        const QString otherLine = elsewhere.line();
        QVERIFY2(otherLine.startsWith(QStringLiteral("first ")), qPrintable(otherLine));
        QVERIFY(otherLine != line);
        // Each hand-over reaches the copy on its own folder.
        Copy second(m_env, other);
        QCOMPARE(second.line(), QStringLiteral("second"));
        QCOMPARE(elsewhere.line(), QStringLiteral("activated"));
        QVERIFY(!first.saysMoreWithin(100));
    }

    // A program the writer started lives on after it; the lock must not.
    void aProgramTheWriterStartedDoesNotKeepTheLock() {
        auto first = std::make_unique<Copy>(m_env, m_folder, QStringList{"--spawn"});
        QVERIFY(first->line().startsWith(QStringLiteral("first ")));
        const QString child = first->line();
        QVERIFY2(child.startsWith(QStringLiteral("child ")), qPrintable(child));
        const qint64 pid = child.mid(6).toLongLong();
        QVERIFY(pid > 0);
        m_children.push_back(pid);
        first->crash();
        first.reset();
        QCOMPARE(::kill(pid_t(pid), 0), 0); // still there
        Copy next(m_env, m_folder);
        QVERIFY(next.line().startsWith(QStringLiteral("first ")));
    }

    void copiesClaimingAtTheSameMoment_data() {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("lock") << Runtime::Set << QStringList{};
        QTest::newRow("lock, runtime folder path too long") << Runtime::TooLong << QStringList{};
        QTest::newRow("lock, no runtime folder") << Runtime::None << QStringList{};
        QTest::newRow("socket only") << Runtime::Set << QStringList{"--socket-only"};
    }

    void copiesClaimingAtTheSameMoment() {
        QFETCH(Runtime, runtime);
        QFETCH(QStringList, args);
        useRuntime(runtime);
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < 8; ++i)
            copies.push_back(
                std::make_unique<Copy>(m_env, m_folder, args + QStringList{"--go", go}));
        for (auto& copy : copies)
            QCOMPARE(copy->line(), QStringLiteral("ready"));
        QFile(go).open(QIODevice::WriteOnly);

        int firsts = 0, seconds = 0;
        for (auto& copy : copies) {
            const QString line = copy->line();
            if (line.startsWith(QStringLiteral("first ")))
                ++firsts;
            else if (line == QStringLiteral("second"))
                ++seconds;
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(seconds, 7);
    }

    // Where the file system gives no lock the socket alone decides, as
    // before there was a lock.
    void theSocketAloneDecidesWithoutALock() {
        Copy crashed(m_env, m_folder, {"--socket-only"});
        const QString line = crashed.line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        crashed.crash();
        QVERIFY(QFileInfo::exists(socket)); // left behind

        Copy next(m_env, m_folder, {"--socket-only"});
        QCOMPARE(next.line(), QStringLiteral("first ") + socket);
        Copy later(m_env, m_folder, {"--socket-only"});
        QCOMPARE(later.line(), QStringLiteral("second"));
        QCOMPARE(next.line(), QStringLiteral("activated"));
    }

    void aLinkOrFolderAtTheLockPathIsNoLock_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("link") << false;
        QTest::newRow("folder") << true;
    }

    // Nothing is followed or opened that a lock file could not be; the
    // caller then starts as where no locks are to be had.
    void aLinkOrFolderAtTheLockPathIsNoLock() {
        QFETCH(bool, folder);
        const QString path = QDir(m_folder).filePath(QStringLiteral("tillora.lock"));
        const QString elsewhere = m_tmp->filePath(QStringLiteral("elsewhere"));
        if (folder) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(QFile(elsewhere).open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(elsewhere, path));
        }
        LockFileWriter writer(path);
        QCOMPARE(writer.claim(), SingleWriter::Claim::Unguarded);
        LockFileWriter plain(QDir(m_folder).filePath(QStringLiteral("other.lock")));
        QCOMPARE(plain.claim(), SingleWriter::Claim::Held);
        QCOMPARE(plain.claim(), SingleWriter::Claim::Held); // asked again
        LockFileWriter again(plain.path());
        QCOMPARE(again.claim(), SingleWriter::Claim::HeldElsewhere); // another open file
    }

private:
    QString privateFolder(const QString& path) {
        const QString full = m_tmp->filePath(path);
        if (!QDir().mkpath(full)) return {};
        QFile::setPermissions(full, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return full;
    }

    // Sets the copies' environment up for `runtime`; the folder their socket
    // goes in, or empty when there is none they can use.
    QString useRuntime(Runtime runtime) {
        switch (runtime) {
        case Runtime::Set:
            return m_env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        case Runtime::Unset:
            // Qt's own private folder inside TMPDIR.
            m_env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            return m_env.value(QStringLiteral("TMPDIR"));
        case Runtime::None: {
            // Qt makes its fallback inside TMPDIR, which cannot hold one here.
            m_env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            const QString file = m_tmp->filePath(QStringLiteral("not-a-folder"));
            QFile(file).open(QIODevice::WriteOnly);
            m_env.insert(QStringLiteral("TMPDIR"), file);
            return {};
        }
        case Runtime::TooLong: {
            // 110 bytes and more: no socket address holds it.
            QString path = QStringLiteral("run");
            while (m_tmp->filePath(path).size() < 110)
                path += QStringLiteral("/longer-folder-name");
            m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateFolder(path));
            return {};
        }
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_folder;
    QProcessEnvironment m_env;
    std::vector<qint64> m_children;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
