// Real copies of the program on one data folder: one writes it, whatever
// the runtime folder is and whatever stands at the lock path; a later copy
// hands over and ends; a crash of the writer leaves nothing that stops the
// next start; a copy that cannot take the lock reads no book.
#include "tests/shell/program_env.h"

#include "book/codec.h"
#include "book/store.h"
#include "platform/desktop/singleinstance.h"
#include "shell/app.h"
#include "tests/support/fakes.h"
#include "tests/support/scopedenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <tuple>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Whether process `pid` holds a kernel lock (flock) on the file at `path`,
// as the kernel lists it; looking takes no lock, so it never gets in the
// way of the program's own claim.
bool holdsLock(qint64 pid, const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    // "1: FLOCK  ADVISORY  WRITE 2771 fd:01:1311291 0 EOF"
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[3] == "WRITE" &&
            fields[4].toLongLong() == pid && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

struct Runtime {
    const char* name;
    // Sets the environment's runtime folder up inside `dir`.
    void (*use)(QProcessEnvironment& env, const QTemporaryDir& dir);
};

const Runtime kRuntimes[] = {
    {"Set", [](QProcessEnvironment&, const QTemporaryDir&) {}},
    {"UnsetWithQtsOwnFolder",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         env.remove("XDG_RUNTIME_DIR");
         QDir().mkdir(dir.filePath("tmp"));
         env.insert("TMPDIR", dir.filePath("tmp"));
     }},
    {"UnsetAndNoneToBeMade",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         // Qt makes its own folder inside TMPDIR, which cannot hold one here.
         env.remove("XDG_RUNTIME_DIR");
         QFile(dir.filePath("not-a-folder")).open(QIODevice::WriteOnly);
         env.insert("TMPDIR", dir.filePath("not-a-folder"));
     }},
    {"PathTooLongForASocket",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         QString path = dir.filePath("run");
         while (path.size() < 110)
             path += QStringLiteral("/longer-folder-name");
         QDir().mkpath(path);
         QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         env.insert("XDG_RUNTIME_DIR", path);
     }},
};

// What stands at the lock file's path before the first start: the lock goes
// on a new file in its place whatever it is.
struct AtLockPath {
    const char* name;
    // Puts it at `path`; `elsewhere` is a file a link may lead to.
    bool (*make)(const QString& path, const QString& elsewhere);
};

const AtLockPath kAtLockPath[] = {
    {"Nothing", [](const QString&, const QString&) { return true; }},
    {"AFolder",
     [](const QString& path, const QString&) {
         return QDir().mkdir(path) && QFile(path + "/inside").open(QIODevice::WriteOnly);
     }},
    {"ALinkToAFile",
     [](const QString& path, const QString& elsewhere) {
         return QFile(elsewhere).open(QIODevice::WriteOnly) && QFile::link(elsewhere, path);
     }},
};

class Program {
public:
    explicit Program(const QProcessEnvironment& env) {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(TILLORA_PROGRAM), {});
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

class SingleCopy : public ::testing::TestWithParam<std::tuple<Runtime, AtLockPath>> {};

TEST_P(SingleCopy, OneCopyWritesTheDataFolderAndACrashLeavesNothingInTheWay) {
    QTemporaryDir dir;
    QProcessEnvironment env = programEnvironment(dir, "offscreen");
    std::get<0>(GetParam()).use(env, dir);
    const AtLockPath& atLockPath = std::get<1>(GetParam());
    const QString folder = dir.filePath("data/VLQ Tillora");
    const QString lock = folder + "/tillora.lock";
    const QString elsewhere = dir.filePath("elsewhere");
    // Each start that reads the book makes the day's backup of it: the sign
    // that a copy got as far as its store.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(atLockPath.make(lock, elsewhere));
    QFile book(folder + "/tillora.json");
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(MoneyFile::encode(Book{}).value());
    book.close();
    QDir backups(folder + "/Backups");
    const auto startedAsWriter = [&](const Program& program) {
        return QTest::qWaitFor(
            [&] {
                return holdsLock(program.pid(), lock) &&
                       !backups.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
            },
            20000);
    };

    auto first = std::make_unique<Program>(env);
    ASSERT_TRUE(first->process().waitForStarted());
    ASSERT_TRUE(startedAsWriter(*first)) << "the first copy never became the writer";
    ASSERT_TRUE(backups.removeRecursively());
    // What stood at the lock path is kept aside as it was.
    EXPECT_TRUE(QFileInfo(lock).isFile() && !QFileInfo(lock).isSymLink());
    const QFileInfo aside(lock + ".set-aside");
    if (std::string_view(atLockPath.name) == "AFolder")
        EXPECT_TRUE(QFileInfo::exists(aside.filePath() + "/inside"));
    else if (std::string_view(atLockPath.name) == "ALinkToAFile")
        EXPECT_EQ(aside.symLinkTarget(), elsewhere);
    else
        EXPECT_FALSE(aside.exists() || aside.isSymLink());

    for (int i = 0; i < 2; ++i) {
        Program second(env);
        ASSERT_TRUE(second.process().waitForFinished(20000)) << "a second copy kept running";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0);
        EXPECT_EQ(first->process().state(), QProcess::Running);
        EXPECT_TRUE(holdsLock(first->pid(), lock));
    }
    EXPECT_FALSE(backups.exists()) << "a second copy read the book";

    // kill -9: nothing is cleaned up.
    first->process().kill();
    ASSERT_TRUE(first->process().waitForFinished(5000));
    first.reset();
    Program next(env);
    ASSERT_TRUE(next.process().waitForStarted());
    EXPECT_TRUE(startedAsWriter(next)) << "the start after a crash did not become the writer";
    EXPECT_EQ(next.process().state(), QProcess::Running);
}

// A copy of the old folder that a killed start left behind goes at the next
// start that holds the lock, and only there: a copy that hands over leaves
// everything as it is.
TEST(InterruptedCopies, OnlyTheWriterSweepsCopiesOfTheOldFolderThatWereCutShort) {
    QTemporaryDir dir;
    const QProcessEnvironment env = programEnvironment(dir, "offscreen");
    const QString base = dir.filePath("data");
    const QString lock = base + "/VLQ Tillora/tillora.lock";
    const auto cutShort = [&] {
        QByteArray path = QFile::encodeName(base + "/.VLQ Tillora.copy-XXXXXX");
        if (!::mkdtemp(path.data())) return QString();
        const QString folder = QFile::decodeName(path);
        QFile part(folder + "/tillora.json");
        part.open(QIODevice::WriteOnly);
        part.write("{\"version\": 1, \"acc");
        return folder;
    };
    ASSERT_TRUE(QDir().mkpath(base + "/Brenholt Tillora"));
    const QString before = cutShort();
    ASSERT_FALSE(before.isEmpty());

    auto first = std::make_unique<Program>(env);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsLock(first->pid(), lock); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(before); }, 5000));

    const QString during = cutShort();
    ASSERT_FALSE(during.isEmpty());
    {
        Program second(env);
        ASSERT_TRUE(second.process().waitForFinished(20000));
    }
    EXPECT_TRUE(QFileInfo::exists(during + "/tillora.json"));

    first->process().kill();
    ASSERT_TRUE(first->process().waitForFinished(5000));
    first.reset();
    Program next(env);
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsLock(next.pid(), lock); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(during); }, 5000));
}

struct NotTheWriter {
    const char* name;
    SingleWriter::Claim claim;
};

// A data folder holding an empty money file, and a private runtime folder
// where nobody listens yet, both in the environment while this lives: the
// start of a copy of the program inside this process.
struct HomeWithABook {
    QTemporaryDir dir;
    const QString runtime = dir.filePath("runtime");
    const QString folder = dir.filePath("data/VLQ Tillora");
    const ScopedEnv env{{"XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")).constData()},
                        {"XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData()}};

    // Whether both folders and the money file are there.
    bool made() const {
        if (!QDir().mkdir(runtime) ||
            !QFile::setPermissions(runtime,
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !QDir().mkpath(folder))
            return false;
        QFile book(folder + "/tillora.json");
        return book.open(QIODevice::WriteOnly) &&
               book.write(MoneyFile::encode(Book{}).value()) > 0 && book.flush();
    }
};

class HandOver : public ::testing::TestWithParam<NotTheWriter> {};

// A copy that finds the lock held (or, with no lock to be had, another copy
// answering) asks that one to come forward and ends, having made no window
// and read no book.
TEST_P(HandOver, ACopyThatIsNotTheWriterAsksTheWriterToComeForwardAndEnds) {
    const HomeWithABook home;
    ASSERT_TRUE(home.made());
    const QString& folder = home.folder;

    // The copy that writes, as far as the hand-over goes.
    SingleInstance writer(QStringLiteral("tillora"), folder);
    ASSERT_TRUE(writer.listen());
    int activations = 0;
    QObject::connect(&writer, &SingleInstance::activationRequested, [&] { ++activations; });

    auto fake = std::make_unique<FakeSingleWriter>(GetParam().claim);
    FakeSingleWriter* claims = fake.get();
    int status = -1;
    {
        TilloraApp app(std::move(fake));
        EXPECT_EQ(claims->claims, 1);
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        late.start(10000);
        status = QCoreApplication::exec(); // until the application is told to exit
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Backups")) << "the book was read";
}

// No lock to be had and no copy that answers: nothing would keep a second
// copy from saving over this one's changes, so no book is read and the user
// is told which lock could not be taken. The program ends, as having failed,
// when that window closes.
TEST(NotOpened, WithoutTheLockNoBookIsReadAndTheUserIsToldWhichLock) {
    const HomeWithABook home;
    ASSERT_TRUE(home.made());
    const QString& folder = home.folder;

    auto fake = std::make_unique<FakeSingleWriter>(SingleWriter::Claim::Unguarded);
    fake->lockPath = folder + "/tillora.lock";
    fake->why = "No locks available";
    int status = -1;
    {
        TilloraApp app(std::move(fake));
        QWindow* told = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->objectName() == "notOpened") told = window;
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->isVisible());
        EXPECT_EQ(told->property("message").toString(),
                  "Tillora did not open your money book, because it could not lock the file " +
                      folder +
                      "/tillora.lock (No locks available); without that lock, a second copy of "
                      "Tillora could overwrite your changes.");
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);

        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        late.start(10000);
        QTimer::singleShot(0, told, [told] { told->close(); });
        status = QCoreApplication::exec();
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);
    }
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + "/Backups")) << "the book was read";
}

INSTANTIATE_TEST_SUITE_P(
    Claims, HandOver,
    ::testing::Values(NotTheWriter{"LockHeldElsewhere", SingleWriter::Claim::HeldElsewhere},
                      NotTheWriter{"NoLockAndAnotherCopyAnswers", SingleWriter::Claim::Unguarded}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(RuntimeFolders, SingleCopy,
                         ::testing::Combine(::testing::ValuesIn(kRuntimes),
                                            ::testing::ValuesIn(kAtLockPath)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name + "AtTheLockPath";
                         });

} // namespace
