// Real copies of the program on one data folder: one writes it, whatever
// the runtime folder is and whatever stands at the lock path; a later copy
// hands over and ends, or says that it cannot reach the first; a crash of
// the writer leaves nothing that stops the next start; a copy that is not
// the writer reads no book; one that nobody can stop from writing keeps
// the book in memory.
#include "tests/shell/program_env.h"

#include "book/codec.h"
#include "book/store.h"
#include "platform/desktop/singleinstance.h"
#include "shell/app.h"
#include "shell/noticemodel.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/folderwatch.h"
#include "tests/support/heldlocks.h"
#include "tests/support/scopedenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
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

const QString kAlreadyOpen =
    QStringLiteral("Tillora is already open, in another session or window: ");

struct Runtime {
    const char* name;
    // Sets the environment's runtime folder up inside `dir`.
    void (*use)(QProcessEnvironment& env, const QTemporaryDir& dir);
    // Whether a later copy reaches the first there.
    bool meets;
    // The later copies' runtime folder, where it is not the first's: another
    // session of the same user.
    void (*later)(QProcessEnvironment& env, const QTemporaryDir& dir) = nullptr;
};

void PrintTo(const Runtime& r, std::ostream* os) {
    *os << r.name;
}

const Runtime kRuntimes[] = {
    {"Set", [](QProcessEnvironment&, const QTemporaryDir&) {}, true},
    {"UnsetWithQtsOwnFolder",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         env.remove("XDG_RUNTIME_DIR");
         QDir().mkdir(dir.filePath("tmp"));
         env.insert("TMPDIR", dir.filePath("tmp"));
     },
     true},
    {"UnsetAndNoneToBeMade",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         // Qt makes its own folder inside TMPDIR, which cannot hold one here.
         env.remove("XDG_RUNTIME_DIR");
         QFile(dir.filePath("not-a-folder")).open(QIODevice::WriteOnly);
         env.insert("TMPDIR", dir.filePath("not-a-folder"));
     },
     false},
    {"PathTooLongForASocket",
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         QString path = dir.filePath("run");
         while (path.size() < 110)
             path += QStringLiteral("/longer-folder-name");
         QDir().mkpath(path);
         QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         env.insert("XDG_RUNTIME_DIR", path);
     },
     false},
    {"AnotherSession", [](QProcessEnvironment&, const QTemporaryDir&) {}, false,
     [](QProcessEnvironment& env, const QTemporaryDir& dir) {
         const QString other = dir.filePath("other-session");
         QDir().mkdir(other);
         QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         env.insert("XDG_RUNTIME_DIR", other);
     }},
};

// What stands at the lock file's path before the first start: the lock goes
// on a new file in its place whatever it is.
struct AtLockPath {
    const char* name;
    // Puts it at `path`; `elsewhere` is a file a link may lead to.
    bool (*make)(const QString& path, const QString& elsewhere);
};

void PrintTo(const AtLockPath& a, std::ostream* os) {
    *os << a.name;
}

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
    const Runtime& runtime = std::get<0>(GetParam());
    runtime.use(env, dir);
    QProcessEnvironment laterEnv = env;
    if (runtime.later) runtime.later(laterEnv, dir);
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
    const QStringList aside = QDir(folder).entryList(
        {"tillora.lock.set-aside-*"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    if (std::string_view(atLockPath.name) == "Nothing") {
        EXPECT_TRUE(aside.isEmpty());
    } else {
        ASSERT_EQ(aside.size(), 1);
        const QFileInfo moved(folder + "/" + aside.first());
        if (std::string_view(atLockPath.name) == "AFolder")
            EXPECT_TRUE(QFileInfo::exists(moved.filePath() + "/inside"));
        else
            EXPECT_EQ(moved.symLinkTarget(), elsewhere);
    }

    FolderWatch watch(folder, IN_OPEN);
    ASSERT_TRUE(watch.watching());
    for (int i = 0; i < 2; ++i) {
        Program second(laterEnv);
        if (runtime.meets) {
            ASSERT_TRUE(second.process().waitForFinished(20000)) << "a second copy kept running";
            EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(second.process().exitCode(), 0);
        } else {
            // It cannot bring the first to the front, and says so in a
            // window of its own, which stays until the user closes it.
            QByteArray said;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    said += second.process().readAllStandardError();
                    return said.contains(kAlreadyOpen.toUtf8());
                },
                20000))
                << said.toStdString();
            EXPECT_EQ(second.process().state(), QProcess::Running) << "it ended without a word";
        }
        EXPECT_EQ(first->process().state(), QProcess::Running);
        EXPECT_TRUE(holdsLock(first->pid(), lock));
    }
    EXPECT_FALSE(backups.exists()) << "a second copy made a store";
    EXPECT_FALSE(watch.names().contains("tillora.json")) << "a second copy read the book";

    // kill -9: nothing is cleaned up.
    first->process().kill();
    ASSERT_TRUE(first->process().waitForFinished(5000));
    first.reset();
    Program next(env);
    ASSERT_TRUE(next.process().waitForStarted());
    EXPECT_TRUE(startedAsWriter(next)) << "the start after a crash did not become the writer";
    EXPECT_EQ(next.process().state(), QProcess::Running);
}

// The lock file taken away under a running copy lets a later copy take a
// lock of its own; it still finds the running copy on the socket, hands
// over to it and ends, having read nothing, and the running copy's socket
// stays for the next one.
TEST(LockFileTakenAway, ALaterCopyStillHandsOverToTheRunningOne) {
    QTemporaryDir dir;
    const QProcessEnvironment env = programEnvironment(dir, "offscreen");
    const QString folder = dir.filePath("data/VLQ Tillora");
    const QString lock = folder + "/tillora.lock";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile book(folder + "/tillora.json");
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(MoneyFile::encode(Book{}).value());
    book.close();
    const QDir runtime(dir.filePath("runtime"));
    const QDir backups(folder + "/Backups");
    Program first(env);
    // Listening, and done with the book (its backup made).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return holdsLock(first.pid(), lock) &&
                   !runtime.entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty() &&
                   !backups.entryList(QDir::Files).isEmpty();
        },
        20000));
    const QStringList sockets = runtime.entryList(QDir::System | QDir::NoDotAndDotDot);

    FolderWatch watch(folder, IN_OPEN);
    ASSERT_TRUE(watch.watching());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(QFile::remove(lock));
        Program later(env);
        ASSERT_TRUE(later.process().waitForFinished(20000)) << "a later copy kept running";
        EXPECT_EQ(later.process().exitCode(), 0);
        EXPECT_EQ(first.process().state(), QProcess::Running);
        EXPECT_EQ(runtime.entryList(QDir::System | QDir::NoDotAndDotDot), sockets);
    }
    EXPECT_FALSE(watch.names().contains("tillora.json")) << "a later copy read the book";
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

void PrintTo(const NotTheWriter& c, std::ostream* os) {
    *os << c.name;
}

// A data folder holding an empty money file, a private runtime folder where
// nobody listens yet and a folder for the defaults, all in the environment
// while this lives: the start of a copy of the program inside this process.
struct HomeWithABook {
    QTemporaryDir dir;
    const QString runtime = dir.filePath("runtime");
    const QString folder = dir.filePath("data/VLQ Tillora");
    const ScopedEnv env{{"XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")).constData()},
                        {"XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData()},
                        {"XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")).constData()}};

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

// Runs the event loop until the application is told to exit, or for ten
// seconds at most (then 99).
int runUntilExit() {
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    late.start(10000);
    return QCoreApplication::exec();
}

class HandOver : public ::testing::TestWithParam<NotTheWriter> {};

// A copy that finds the lock held, or that takes it (or finds that nobody
// can) while an older copy answers, or that has no lock to be had while
// another copy answers, asks that one to come forward and ends, having made
// no window and read no book.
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
    const std::shared_ptr<int> claims = fake->claims;
    int status = -1;
    {
        TilloraApp app(std::move(fake), std::make_unique<FakeNotificationScheduler>());
        EXPECT_EQ(*claims, 1);
        status = runUntilExit();
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Backups")) << "the book was read";
}

INSTANTIATE_TEST_SUITE_P(
    Claims, HandOver,
    ::testing::Values(NotTheWriter{"LockHeldElsewhere", SingleWriter::Claim::HeldElsewhere},
                      NotTheWriter{"NoLockAndAnotherCopyAnswers", SingleWriter::Claim::Unguarded},
                      NotTheWriter{"LockTakenAndAnOlderCopyAnswers", SingleWriter::Claim::Held},
                      NotTheWriter{"NobodyCanLockAndAnOlderCopyAnswers",
                                   SingleWriter::Claim::NotYet}),
    [](const auto& info) { return std::string(info.param.name); });

// Why a copy shows no book, where no other copy answers.
struct NoBook {
    const char* name;
    SingleWriter::Claim claim;
    const char* title;
    // The message, with %1 for the folder.
    const char* message;
    int status;
};

void PrintTo(const NoBook& c, std::ostream* os) {
    *os << c.name;
}

class NotOpened : public ::testing::TestWithParam<NoBook> {};

// The user is told in a small window of its own, and the program ends when
// it closes, having read no book.
TEST_P(NotOpened, TheUserIsToldWhyInAWindowOfItsOwn) {
    const NoBook& c = GetParam();
    const HomeWithABook home;
    ASSERT_TRUE(home.made());
    const QString& folder = home.folder;

    auto fake = std::make_unique<FakeSingleWriter>(c.claim);
    fake->lockPath = folder + "/tillora.lock";
    fake->why = "No locks available";
    int status = -1;
    {
        TilloraApp app(std::move(fake), std::make_unique<FakeNotificationScheduler>());
        QWindow* told = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->objectName() == "notOpened") told = window;
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->isVisible());
        EXPECT_EQ(told->title(), c.title);
        EXPECT_EQ(told->property("message").toString(), QString(c.message).arg(folder));
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);

        QTimer::singleShot(0, told, [told] { told->close(); });
        status = runUntilExit();
        EXPECT_EQ(app.mainWindow(), nullptr);
        EXPECT_EQ(Store::shared(), nullptr);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_FALSE(QFileInfo::exists(folder + "/Backups")) << "the book was read";
}

INSTANTIATE_TEST_SUITE_P(
    Claims, NotOpened,
    ::testing::Values(
        // No lock to be had and no copy that answers: nothing would keep a
        // second copy from saving over this one's changes.
        NoBook{"NoLock", SingleWriter::Claim::Unguarded, "Tillora: money book not opened",
               "Tillora did not open your money book, because it could not lock the file "
               "%1/tillora.lock (No locks available); without that lock, a second copy of "
               "Tillora could overwrite your changes.",
               1},
        // Another session's copy, say, which this one cannot bring forward.
        NoBook{"HeldByACopyThatCannotBeReached", SingleWriter::Claim::HeldElsewhere,
               "Tillora is already open",
               "Tillora is already open, in another session or window: carry on in that one, "
               "or quit it there and open Tillora here again.",
               0}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy started inside this process as the writer (or from memory), with
// the defaults and the runtime folder in a throwaway home and no desktop to
// notify; the claim answers as the fake says, and can be changed.
class InProcessStart : public ::testing::Test {
protected:
    void start(SingleWriter::Claim claim) {
        ASSERT_TRUE(home.made());
        auto fake = std::make_unique<FakeSingleWriter>(claim);
        fake->lockPath = home.folder + "/tillora.lock";
        fake->why = "Read-only file system";
        writer = fake.get();
        auto scheduler = std::make_unique<FakeNotificationScheduler>();
        notifications = scheduler.get();
        app = std::make_unique<TilloraApp>(std::move(fake), std::move(scheduler));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->mainWindow() != nullptr; }, 20000));
    }
    void TearDown() override { app.reset(); }

    NoticeModel* notices() const {
        return app->mainWindow()->property("notices").value<NoticeModel*>();
    }

    const HomeWithABook home;
    FakeSingleWriter* writer = nullptr;                 // owned by app
    FakeNotificationScheduler* notifications = nullptr; // owned by app
    std::unique_ptr<TilloraApp> app;
};

// Once launching has finished, the desktop is asked for notifications.
TEST_F(InProcessStart, TheLaunchAsksForNotifications) {
    start(SingleWriter::Claim::Held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifications->permissionRequests() == 1; }, 10000));
}

// Nobody can take the lock (a folder that cannot be written, say): the book
// opens from memory, the window says from the start that changes cannot be
// saved, the copy answers later ones, and the first save once the lock is
// held writes the whole book.
TEST_F(InProcessStart, WhereNobodyCanLockTheBookOpensFromMemory) {
    start(SingleWriter::Claim::NotYet);
    Store* store = Store::shared();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(notices(), nullptr);
    EXPECT_EQ(notices()->statusLine(),
              "Could not save the money file: Could not lock tillora.lock: Read-only file system");
    EXPECT_FALSE(QFileInfo::exists(home.folder + "/Backups"));
    EXPECT_TRUE(SingleInstance(QStringLiteral("tillora"), home.folder).answered());

    Transaction tx;
    tx.date = QDateTime::currentDateTimeUtc();
    tx.accountID = store->activeAccounts().first().id;
    tx.amount = "-12"_dec;
    store->add(tx);
    EXPECT_EQ(MoneyFile::read(home.folder + "/tillora.json")->transactions.size(), 0);

    writer->answer = SingleWriter::Claim::Held;
    store->add(tx);
    EXPECT_EQ(MoneyFile::read(home.folder + "/tillora.json")->transactions.size(), 2);
    EXPECT_EQ(notices()->statusLine(), "");
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolders, SingleCopy,
                         ::testing::Combine(::testing::ValuesIn(kRuntimes),
                                            ::testing::ValuesIn(kAtLockPath)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name + "AtTheLockPath";
                         });

} // namespace
