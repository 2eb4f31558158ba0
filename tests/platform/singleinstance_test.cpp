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
#include <sys/stat.h>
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

// What may stand at the lock file's path before the first claim.
enum class Entry { Nothing, Folder, LinkToFile, DanglingLink, NamedPipe, FolderAndAsideTaken };

} // namespace

Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(Entry)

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
        QTest::addColumn<Entry>("atLockPath");
        QTest::newRow("lock") << Runtime::Set << Entry::Nothing;
        QTest::newRow("lock, runtime folder path too long") << Runtime::TooLong << Entry::Nothing;
        QTest::newRow("lock, no runtime folder") << Runtime::None << Entry::Nothing;
        QTest::newRow("a folder at the lock path, no runtime folder")
            << Runtime::None << Entry::Folder;
        QTest::newRow("a link at the lock path, runtime folder path too long")
            << Runtime::TooLong << Entry::LinkToFile;
    }

    void copiesClaimingAtTheSameMoment() {
        QFETCH(Runtime, runtime);
        QFETCH(Entry, atLockPath);
        useRuntime(runtime);
        const QString lock = QDir(m_folder).filePath(QStringLiteral("tillora.lock"));
        QVERIFY(make(atLockPath, lock));
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < 8; ++i)
            copies.push_back(std::make_unique<Copy>(m_env, m_folder, QStringList{"--go", go}));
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
        // One of them moved what stood there aside, and none moved the lock
        // file that another had made in its place.
        QStringList expected{QStringLiteral("tillora.lock")};
        if (atLockPath != Entry::Nothing) expected << QStringLiteral("tillora.lock.set-aside");
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name),
                 expected);
        QVERIFY(QFileInfo(lock).isFile() && !QFileInfo(lock).isSymLink());
    }

    void whatStandsAtTheLockPathGoesAside_data() {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("folder") << Entry::Folder;
        QTest::newRow("link to a file") << Entry::LinkToFile;
        QTest::newRow("link that leads nowhere") << Entry::DanglingLink;
        QTest::newRow("named pipe") << Entry::NamedPipe;
        QTest::newRow("folder, the first aside name taken") << Entry::FolderAndAsideTaken;
    }

    // Nothing is followed or opened that a lock file could not be: it goes
    // aside as it is, and the lock is a new file in its place.
    void whatStandsAtTheLockPathGoesAside() {
        QFETCH(Entry, entry);
        const QString path = QDir(m_folder).filePath(QStringLiteral("tillora.lock"));
        QVERIFY(make(entry, path));
        const QString aside =
            path + (entry == Entry::FolderAndAsideTaken ? QStringLiteral(".set-aside-2")
                                                        : QStringLiteral(".set-aside"));

        LockFileWriter writer(path);
        QCOMPARE(writer.claim(), SingleWriter::Claim::Held);
        QCOMPARE(writer.failure(), QString());
        QCOMPARE(writer.claim(), SingleWriter::Claim::Held); // asked again
        LockFileWriter again(path);
        QCOMPARE(again.claim(), SingleWriter::Claim::HeldElsewhere); // another open file
        QCOMPARE(again.failure(), QString());

        const QFileInfo lock(path);
        QVERIFY(lock.isFile() && !lock.isSymLink());
        QCOMPARE(lock.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QFileInfo moved(aside);
        switch (entry) {
        case Entry::Folder:
        case Entry::FolderAndAsideTaken:
            QVERIFY(QFileInfo::exists(aside + QStringLiteral("/inside")));
            break;
        case Entry::LinkToFile:
            QCOMPARE(moved.symLinkTarget(), elsewhere());
            QCOMPARE(fileContent(elsewhere()), QByteArray("notes"));
            break;
        case Entry::DanglingLink:
            QCOMPARE(moved.symLinkTarget(), elsewhere());
            QVERIFY(!QFileInfo::exists(elsewhere()));
            break;
        case Entry::NamedPipe: {
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            break;
        }
        case Entry::Nothing:
            break;
        }
    }

    void aLockThatCannotBeHadSaysWhy_data() {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the folder is a file") << true << QStringLiteral("Not a directory");
        QTest::newRow("a folder there, and no free name to move it to")
            << false << QStringLiteral("Could not move tillora.lock aside: File exists");
    }

    // Only another copy's lock answers HeldElsewhere; anything else that
    // keeps the lock from being taken is Unguarded, with the reason.
    void aLockThatCannotBeHadSaysWhy() {
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, failure);
        QString path = QDir(m_folder).filePath(QStringLiteral("tillora.lock"));
        if (folderIsAFile) {
            const QString file = m_tmp->filePath(QStringLiteral("file"));
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            path = file + QStringLiteral("/tillora.lock");
        } else {
            QVERIFY(QDir().mkdir(path));
            for (int n = 1; n <= 1000; ++n)
                QVERIFY(QFile(n == 1 ? path + QStringLiteral(".set-aside")
                                     : path + QStringLiteral(".set-aside-%1").arg(n))
                            .open(QIODevice::WriteOnly));
        }
        LockFileWriter writer(path);
        QCOMPARE(writer.claim(), SingleWriter::Claim::Unguarded);
        QCOMPARE(writer.failure(), failure);
        QCOMPARE(writer.path(), path);
        QCOMPARE(QFileInfo(path).isDir(), !folderIsAFile);
    }

private:
    QString elsewhere() const { return m_tmp->filePath(QStringLiteral("elsewhere")); }

    static QByteArray fileContent(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts `entry` at `path`.
    bool make(Entry entry, const QString& path) {
        switch (entry) {
        case Entry::Nothing:
            return true;
        case Entry::FolderAndAsideTaken:
            if (!QDir().mkdir(path + QStringLiteral(".set-aside"))) return false;
            [[fallthrough]];
        case Entry::Folder:
            return QDir().mkdir(path) &&
                   QFile(path + QStringLiteral("/inside")).open(QIODevice::WriteOnly);
        case Entry::LinkToFile: {
            QFile file(elsewhere());
            if (!file.open(QIODevice::WriteOnly) || file.write("notes") != 5) return false;
            file.close();
            return QFile::link(elsewhere(), path);
        }
        case Entry::DanglingLink:
            return QFile::link(elsewhere(), path);
        case Entry::NamedPipe:
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        }
        return false;
    }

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
