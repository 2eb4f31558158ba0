// Real processes of the helper claim one data folder: the lock there makes
// one of them its writer whatever the runtime folder is and whatever stands
// at the lock path, and the socket in the runtime folder carries the
// hand-over where it can.

#include "platform/desktop/singleinstance.h"
#include "platform/singlewriter.h"
#include "tests/support/folderwatch.h"
#include "tests/support/heldlocks.h"
#include "tests/support/linecopy.h"
#include "tests/support/scopedenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// The runtime folders a copy may meet: the usual one, Qt's fallback when
// XDG_RUNTIME_DIR is unset, none at all (unset, and the fallback cannot be
// made), and one whose path is too long for a socket address.
enum class Runtime { Set, Unset, None, TooLong };

// What may stand at the lock file's path before the first claim.
enum class Entry { Nothing, Folder, LinkToFile, DanglingLink, NamedPipe, UnopenableFile };

// What may become of the lock file while its writer runs.
enum class Taken { Removed, RenamedAside, Replaced };

const QRegularExpression kAsideName(QStringLiteral("^tillora\\.lock\\.set-aside-[A-Za-z0-9]{6}$"));

const QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;

} // namespace

Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Taken)
Q_DECLARE_METATYPE(SingleWriter::Claim)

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
        // Folders a test made unwritable go back, so that they can go.
        for (const QString& folder : std::exchange(m_restore, {}))
            QFile::setPermissions(folder, kPrivateFolder);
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
        // A copy that finds the lock held hands over where it can reach the
        // writer, and says that it cannot where it cannot.
        const QString notTheWriter =
            canMeet ? QStringLiteral("second") : QStringLiteral("unreached");

        auto first = copy();
        const QString line = first->line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        if (canMeet) {
            QVERIFY2(socket.startsWith(socketFolder + QLatin1Char('/')), qPrintable(socket));
            QVERIFY(QFileInfo(socket).fileName().startsWith(QStringLiteral("tillora-test-")));
        } else {
            QCOMPARE(socket, QStringLiteral("-"));
        }
        const QFileInfo lockFile(lockPath());
        QVERIFY(lockFile.isFile());
        QCOMPARE(lockFile.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        for (int i = 0; i < 2; ++i) {
            auto second = copy();
            QCOMPARE(second->line(), notTheWriter);
            QVERIFY(second->finished());
            QCOMPARE(second->exitCode(), canMeet ? 3 : 5);
            if (canMeet)
                QCOMPARE(first->line(), QStringLiteral("activated"));
            else
                QVERIFY(!first->saysMoreWithin(100));
            QVERIFY(first->running());
        }

        // A crash lets go of the lock, and a socket left behind is taken over.
        first->crash();
        first.reset();
        auto next = copy();
        QCOMPARE(next->line(), QStringLiteral("first ") + socket);
        auto later = copy();
        QCOMPARE(later->line(), notTheWriter);
        if (canMeet) QCOMPARE(next->line(), QStringLiteral("activated"));

        // After a normal end the next copy is the writer again, and the
        // socket is gone with the copy that listened.
        next->quit();
        QVERIFY(next->finished());
        QCOMPARE(next->exitCode(), 0);
        if (canMeet) QVERIFY(!QFileInfo::exists(socket));
        auto again = copy();
        QVERIFY(again->line().startsWith(QStringLiteral("first ")));
    }

    void copiesOnOtherFoldersAreWritersOfTheirOwn() {
        const QString other = m_tmp->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkdir(other));
        auto first = copy();
        const QString line = first->line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        LineCopy elsewhere(helper(), m_env, {other});
        const QString otherLine = elsewhere.line();
        QVERIFY2(otherLine.startsWith(QStringLiteral("first ")), qPrintable(otherLine));
        QVERIFY(otherLine != line);
        // Each hand-over reaches the copy on its own folder.
        LineCopy second(helper(), m_env, {other});
        QCOMPARE(second.line(), QStringLiteral("second"));
        QCOMPARE(elsewhere.line(), QStringLiteral("activated"));
        QVERIFY(!first->saysMoreWithin(100));
    }

    // A program the writer started lives on after it; the lock must not.
    void aProgramTheWriterStartedDoesNotKeepTheLock() {
        auto first = copy({QStringLiteral("--spawn")});
        QVERIFY(first->line().startsWith(QStringLiteral("first ")));
        const QString child = first->line();
        QVERIFY2(child.startsWith(QStringLiteral("child ")), qPrintable(child));
        const qint64 pid = child.mid(6).toLongLong();
        QVERIFY(pid > 0);
        m_children.push_back(pid);
        first->crash();
        first.reset();
        QCOMPARE(::kill(pid_t(pid), 0), 0); // still there
        auto next = copy();
        QVERIFY(next->line().startsWith(QStringLiteral("first ")));
    }

    void aCopyThatTakesTheLockStillHandsOverToAnOlderOne_data() {
        QTest::addColumn<Taken>("taken");
        QTest::newRow("lock file removed") << Taken::Removed;
        QTest::newRow("lock file renamed") << Taken::RenamedAside;
        QTest::newRow("lock file replaced") << Taken::Replaced;
    }

    // The lock file taken away under a running writer lets a later copy take
    // a lock of its own; that copy still asks the socket first, finds the
    // older copy there and hands over to it, and its socket stays.
    void aCopyThatTakesTheLockStillHandsOverToAnOlderOne() {
        QFETCH(Taken, taken);
        auto first = copy();
        const QString line = first->line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        QVERIFY(take(taken));

        for (int i = 0; i < 2; ++i) {
            auto later = copy();
            QCOMPARE(later->line(), QStringLiteral("second"));
            QVERIFY(later->finished());
            QCOMPARE(later->exitCode(), 3);
            QCOMPARE(first->line(), QStringLiteral("activated"));
        }
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(first->running());
    }

    // A socket that a running copy answers on is never taken over; one left
    // by a copy that ended is.
    void aLiveSocketIsNeverTakenOver() {
        auto first = copy();
        const QString line = first->line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const ScopedEnv env{
            {"XDG_RUNTIME_DIR",
             QFile::encodeName(m_env.value(QStringLiteral("XDG_RUNTIME_DIR"))).constData()}};
        SingleInstance other(QStringLiteral("tillora-test"), m_folder);
        QCOMPARE(other.socketPath(), line.mid(6));
        QVERIFY(other.answered());
        QVERIFY(!other.listen());
        QVERIFY(other.askToComeForward());
        QCOMPARE(first->line(), QStringLiteral("activated"));

        first->crash();
        QVERIFY(QFileInfo::exists(other.socketPath()));
        QVERIFY(!other.answered());
        QVERIFY(other.listen());
        QVERIFY(other.isListening());
    }

    void copiesClaimingAtTheSameMoment_data() {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<Entry>("atLockPath");
        QTest::addColumn<bool>("folderReadable");
        QTest::newRow("lock") << Runtime::Set << Entry::Nothing << true;
        QTest::newRow("lock, runtime folder path too long")
            << Runtime::TooLong << Entry::Nothing << true;
        QTest::newRow("lock, no runtime folder") << Runtime::None << Entry::Nothing << true;
        QTest::newRow("a folder at the lock path, no runtime folder")
            << Runtime::None << Entry::Folder << true;
        QTest::newRow("a link at the lock path, runtime folder path too long")
            << Runtime::TooLong << Entry::LinkToFile << true;
        QTest::newRow("a folder at the lock path, in a folder that cannot be read")
            << Runtime::None << Entry::Folder << false;
        QTest::newRow("a link at the lock path, in a folder that cannot be read")
            << Runtime::None << Entry::LinkToFile << false;
    }

    void copiesClaimingAtTheSameMoment() {
        QFETCH(Runtime, runtime);
        QFETCH(Entry, atLockPath);
        QFETCH(bool, folderReadable);
        useRuntime(runtime);
        QVERIFY(make(atLockPath, lockPath()));
        if (!folderReadable) {
            m_restore << m_folder;
            QVERIFY(QFile::setPermissions(m_folder, QFile::WriteOwner | QFile::ExeOwner));
        }
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<LineCopy>> copies;
        for (int i = 0; i < 8; ++i)
            copies.push_back(copy({QStringLiteral("--go"), go}, true));
        for (auto& copy : copies)
            QCOMPARE(copy->line(), QStringLiteral("ready"));
        QFile(go).open(QIODevice::WriteOnly);

        int firsts = 0, others = 0;
        for (auto& copy : copies) {
            const QString line = copy->line();
            if (line.startsWith(QStringLiteral("first ")))
                ++firsts;
            else if (line == QStringLiteral("second") || line == QStringLiteral("unreached"))
                ++others;
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(others, 7);
        QFile::setPermissions(m_folder, kPrivateFolder);
        // One of them moved what stood there aside, and none moved the lock
        // file that another had made in its place.
        QCOMPARE(asideEntries().size(), atLockPath == Entry::Nothing ? 0 : 1);
        QCOMPARE(folderEntries().size(), atLockPath == Entry::Nothing ? 1 : 2);
        QVERIFY(QFileInfo(lockPath()).isFile() && !QFileInfo(lockPath()).isSymLink());
    }

    void aCopyThatLookedLeavesAloneWhatTookThePlaceOfWhatItSaw_data() { oddEntries(); }

    // One copy finds something at the lock path that it must move aside and
    // is held there; another moves it, makes the lock file and becomes the
    // writer. When the first goes on, it leaves the lock file that took the
    // place of what it saw where it is, and is not a second writer.
    void aCopyThatLookedLeavesAloneWhatTookThePlaceOfWhatItSaw() {
        QFETCH(Entry, entry);
        QFETCH(bool, folderReadable);
        layDown(entry, folderReadable);
        const QString release = m_tmp->filePath(QStringLiteral("release"));
        auto held = copy({QStringLiteral("--pause"), QStringLiteral("looked"), release}, true);
        QCOMPARE(held->line(), QStringLiteral("paused"));
        auto writer = copy({}, true);
        QCOMPARE(writer->line(), QStringLiteral("first -"));
        FolderWatch moves(m_folder, IN_MOVED_FROM);
        QVERIFY(moves.watching());
        QVERIFY(QFile(release).open(QIODevice::WriteOnly));
        QCOMPARE(held->line(), QStringLiteral("unreached"));
        QVERIFY(!moves.names().contains(QStringLiteral("tillora.lock")));
        oneWriterAndWhatWasThereAside(*writer, entry);
    }

    void whileOneCopyMovesSomethingAsideNoOtherMovesIt_data() { oddEntries(); }

    // One copy is held as it is about to move aside what it found at the lock
    // path; another that finds the same thing waits for it instead of moving
    // it too, and then finds the first copy the writer.
    void whileOneCopyMovesSomethingAsideNoOtherMovesIt() {
        QFETCH(Entry, entry);
        QFETCH(bool, folderReadable);
        layDown(entry, folderReadable);
        const QString release = m_tmp->filePath(QStringLiteral("release"));
        auto held = copy({QStringLiteral("--pause"), QStringLiteral("moving"), release}, true);
        QCOMPARE(held->line(), QStringLiteral("paused"));
        auto other = copy({QStringLiteral("--tell-waiting")}, true);
        QCOMPARE(other->line(), QStringLiteral("waiting"));
        QVERIFY(QFile(release).open(QIODevice::WriteOnly));
        QCOMPARE(held->line(), QStringLiteral("first -"));
        QCOMPARE(other->line(), QStringLiteral("unreached"));
        oneWriterAndWhatWasThereAside(*held, entry);
    }

    void aLockFileTakenAwayBeforeItIsLockedIsNotTrusted_data() {
        QTest::addColumn<Taken>("taken");
        QTest::newRow("removed") << Taken::Removed;
        QTest::newRow("renamed") << Taken::RenamedAside;
        QTest::newRow("replaced") << Taken::Replaced;
    }

    // Between a copy's open of the lock file and its lock, the file is taken
    // from the path: the lock on it guards nothing, and the copy locks the
    // file at the path instead, so that the next copy finds it held.
    void aLockFileTakenAwayBeforeItIsLockedIsNotTrusted() {
        QFETCH(Taken, taken);
        useRuntime(Runtime::None);
        const QString release = m_tmp->filePath(QStringLiteral("release"));
        auto first = copy({QStringLiteral("--pause"), QStringLiteral("locking"), release});
        QCOMPARE(first->line(), QStringLiteral("paused"));
        QVERIFY(take(taken));
        QVERIFY(QFile(release).open(QIODevice::WriteOnly));
        QCOMPARE(first->line(), QStringLiteral("first -"));
        QVERIFY(holdsLock(first->pid(), lockPath()));
        auto next = copy();
        QCOMPARE(next->line(), QStringLiteral("unreached"));
    }

    void whatStandsAtTheLockPathGoesAside_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<int>("earlierAsides");
        QTest::newRow("folder") << Entry::Folder << 0;
        QTest::newRow("link to a file") << Entry::LinkToFile << 0;
        QTest::newRow("link that leads nowhere") << Entry::DanglingLink << 0;
        QTest::newRow("named pipe") << Entry::NamedPipe << 0;
        QTest::newRow("folder, beside what 1,000 earlier starts set aside")
            << Entry::Folder << 1000;
    }

    // Nothing is followed or opened that a lock file could not be: it goes
    // aside as it is, and the lock is a new file in its place.
    void whatStandsAtTheLockPathGoesAside() {
        QFETCH(Entry, entry);
        QFETCH(int, earlierAsides);
        const QString path = lockPath();
        QVERIFY(make(entry, path));
        // The names that a counter gave in earlier versions.
        for (int n = 1; n <= earlierAsides; ++n)
            QVERIFY(QFile(n == 1 ? path + QStringLiteral(".set-aside")
                                 : path + QStringLiteral(".set-aside-%1").arg(n))
                        .open(QIODevice::WriteOnly));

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
        const QStringList aside = asideEntries();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(folderEntries().size(), 2 + earlierAsides);
        QVERIFY(isEntry(entry, QDir(m_folder).filePath(aside.first())));
    }

    void aLockThatCannotBeHadSaysWhy_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SingleWriter::Claim>("claim");
        QTest::addColumn<QString>("failure");
        // No lock file can be made there, and so nobody can save there.
        QTest::newRow("the folder is a file")
            << QStringLiteral("file/tillora.lock") << SingleWriter::Claim::NotYet
            << QStringLiteral("Not a directory");
        // Nothing shows that nobody writes there.
        QTest::newRow("a link loop in the folder's path")
            << QStringLiteral("loop/tillora.lock") << SingleWriter::Claim::Unguarded
            << QStringLiteral("Too many levels of symbolic links");
    }

    // Only another copy's lock answers HeldElsewhere; anything else that
    // keeps the lock from being taken says why.
    void aLockThatCannotBeHadSaysWhy() {
        QFETCH(QString, path);
        QFETCH(SingleWriter::Claim, claim);
        QFETCH(QString, failure);
        QVERIFY(QFile(m_tmp->filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(m_tmp->filePath(QStringLiteral("loop")),
                            m_tmp->filePath(QStringLiteral("loop"))));
        path = m_tmp->filePath(path);
        LockFileWriter writer(path);
        QCOMPARE(writer.claim(), claim);
        QCOMPARE(writer.failure(), failure);
        QCOMPARE(writer.path(), path);
        // Asked again, the same.
        QCOMPARE(writer.claim(), claim);
    }

    void copiesThatCannotWriteTheFolder_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("setAside");
        // Nobody can make the lock file: the book is kept in memory.
        QTest::newRow("a folder that cannot be written")
            << QStringLiteral("read-only folder") << QStringLiteral("memory") << false;
        QTest::newRow("a folder that cannot be made")
            << QStringLiteral("no folder") << QStringLiteral("memory") << false;
        QTest::newRow("a lock file nobody may open, in a folder that cannot be written")
            << QStringLiteral("unopenable lock, read-only folder") << QStringLiteral("memory")
            << false;
        // A lock needs no writing.
        QTest::newRow("a lock file in a folder that cannot be written")
            << QStringLiteral("lock, read-only folder") << QStringLiteral("first") << false;
        // Left by a start as root, say: it goes aside like a folder would.
        QTest::newRow("a lock file nobody may open, in a folder that can be written")
            << QStringLiteral("unopenable lock") << QStringLiteral("first") << true;
    }

    // Where the lock cannot be taken because nobody can write the folder, a
    // copy keeps the book in memory instead of turning the user away, and
    // still answers a later copy, which hands over to it.
    void copiesThatCannotWriteTheFolder() {
        QFETCH(QString, setUp);
        QFETCH(QString, role);
        QFETCH(bool, setAside);
        QString folder = m_folder;
        if (setUp == QStringLiteral("no folder")) {
            m_restore << m_folder;
            QVERIFY(QFile::setPermissions(m_folder, kReadOnlyFolder));
            folder = QDir(m_folder).filePath(QStringLiteral("VLQ Tillora"));
        } else {
            if (setUp.contains(QStringLiteral("unopenable")))
                QVERIFY(make(Entry::UnopenableFile, lockPath()));
            else if (setUp.contains(QStringLiteral("lock")))
                QVERIFY(QFile(lockPath()).open(QIODevice::WriteOnly));
            if (setUp.contains(QStringLiteral("read-only"))) {
                m_restore << m_folder;
                QVERIFY(QFile::setPermissions(m_folder, kReadOnlyFolder));
            }
        }
        const QStringList before = folderEntries();

        LineCopy first(helper(), m_env, {folder}, true);
        const QString line = first.line();
        QVERIFY2(line.startsWith(role + QStringLiteral(" /")), qPrintable(line));
        LineCopy second(helper(), m_env, {folder}, true);
        QCOMPARE(second.line(), QStringLiteral("second"));
        QCOMPARE(first.line(), QStringLiteral("activated"));

        QFile::setPermissions(m_folder, kPrivateFolder);
        if (!setAside) {
            QCOMPARE(folderEntries(), before);
            return;
        }
        QVERIFY(holdsLock(first.pid(), lockPath()));
        const QStringList aside = asideEntries();
        QCOMPARE(aside.size(), 1);
        QVERIFY(isEntry(Entry::UnopenableFile, QDir(m_folder).filePath(aside.first())));
    }

private:
    static QString helper() { return QStringLiteral(SINGLE_INSTANCE_HELPER); }

    // What may stand at the lock path, in a folder that can be read or not
    // (mode 0300: nobody can open it to lock it).
    static void oddEntries() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("folderReadable");
        const std::pair<const char*, Entry> entries[] = {
            {"a folder", Entry::Folder},
            {"a link", Entry::LinkToFile},
            {"a named pipe", Entry::NamedPipe},
            {"a lock file nobody may open", Entry::UnopenableFile},
        };
        for (const auto& [name, entry] : entries) {
            QTest::addRow("%s", name) << entry << true;
            QTest::addRow("%s, in a folder that cannot be read", name) << entry << false;
        }
    }

    // Puts `entry` at the lock path, and takes the reading from the folder
    // where it is not to be readable. Copies that run then never meet.
    void layDown(Entry entry, bool folderReadable) {
        useRuntime(Runtime::None);
        QVERIFY(make(entry, lockPath()));
        if (folderReadable) return;
        m_restore << m_folder;
        QVERIFY(QFile::setPermissions(m_folder, QFile::WriteOwner | QFile::ExeOwner));
    }

    // `writer` holds the lock file at the path, and what was laid down there
    // lies aside, whole, under a name of its own.
    void oneWriterAndWhatWasThereAside(const LineCopy& writer, Entry entry) {
        QFile::setPermissions(m_folder, kPrivateFolder);
        QVERIFY(holdsLock(writer.pid(), lockPath()));
        const QStringList aside = asideEntries();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(folderEntries().size(), 2);
        QVERIFY(isEntry(entry, QDir(m_folder).filePath(aside.first())));
    }
    QString lockPath() const { return QDir(m_folder).filePath(QStringLiteral("tillora.lock")); }
    QString elsewhere() const { return m_tmp->filePath(QStringLiteral("elsewhere")); }

    // A copy of the helper on the data folder.
    std::unique_ptr<LineCopy> copy(const QStringList& args = {}, bool ordinaryUser = false) {
        return std::make_unique<LineCopy>(helper(), m_env, QStringList{m_folder} + args,
                                          ordinaryUser);
    }

    QStringList folderEntries() const {
        return QDir(m_folder).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // What was set aside by a claim.
    QStringList asideEntries() const { return folderEntries().filter(kAsideName); }

    static QByteArray fileContent(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts `entry` at `path`.
    bool make(Entry entry, const QString& path) {
        switch (entry) {
        case Entry::Nothing:
            return true;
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
        case Entry::UnopenableFile: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("root's") == 6 &&
                   file.setPermissions({});
        }
        }
        return false;
    }

    // Whether `path` is what make(entry) put at the lock path, untouched.
    bool isEntry(Entry entry, const QString& path) const {
        const QFileInfo info(path);
        struct stat st;
        switch (entry) {
        case Entry::Nothing:
            return false;
        case Entry::Folder:
            return info.isDir() && !info.isSymLink() &&
                   QFileInfo::exists(path + QStringLiteral("/inside"));
        case Entry::LinkToFile:
            return info.symLinkTarget() == elsewhere() && fileContent(elsewhere()) == "notes";
        case Entry::DanglingLink:
            return info.symLinkTarget() == elsewhere() && !QFileInfo::exists(elsewhere());
        case Entry::NamedPipe:
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        case Entry::UnopenableFile:
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                   (st.st_mode & 07777) == 0 && st.st_size == 6;
        }
        return false;
    }

    // Takes the lock file from its path as a user might.
    bool take(Taken taken) {
        const QString path = lockPath();
        switch (taken) {
        case Taken::Removed:
            return QFile::remove(path);
        case Taken::RenamedAside:
            return QFile::rename(path, path + QStringLiteral(".old"));
        case Taken::Replaced: {
            const QString fresh = path + QStringLiteral(".new");
            return QFile(fresh).open(QIODevice::WriteOnly) &&
                   ::rename(QFile::encodeName(fresh).constData(),
                            QFile::encodeName(path).constData()) == 0;
        }
        }
        return false;
    }

    QString privateFolder(const QString& path) {
        const QString full = m_tmp->filePath(path);
        if (!QDir().mkpath(full)) return {};
        QFile::setPermissions(full, kPrivateFolder);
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
    QStringList m_restore;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
