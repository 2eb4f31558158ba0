// What may stand at the money file's name besides the money file: a named
// pipe, a link to a device, a link into a synced folder; and what a crash in
// the middle of a save leaves behind.
#include "book/codec.h"
#include "platform/atomicfile.h"
#include "tests/book/store_fixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/heldreleases.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace storetest;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The file the path leads to, links followed.
ino_t inodeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The kind of entry at the path itself, a link not followed.
mode_t kindOf(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & S_IFMT;
}

int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

QByteArray encoded(const Book& book) {
    return MoneyFile::encode(book).value_or(QByteArray());
}

// A symbolic link at `at` that holds `target`, its folder made first.
bool link(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).absolutePath());
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

Book oneTransaction(const QString& payee) {
    Book book;
    book.accounts = {Account{.name = QStringLiteral("Everyday")}};
    book.transactions = {Transaction{.date = newYorkTime(2026, 5, 1, 12),
                                     .accountID = book.accounts[0].id,
                                     .amount = "-10"_dec,
                                     .payee = payee}};
    return book;
}

// `count` transactions, "Payee 0" to "Payee <count - 1>", each with a long
// note: a money file of about 300 bytes a transaction.
Book wordyBook(int count) {
    Book book = oneTransaction(QStringLiteral("Payee 0"));
    for (int i = 1; i < count; ++i) {
        Transaction t = book.transactions[0];
        t.id = QUuid::createUuid();
        t.payee = QStringLiteral("Payee %1").arg(i);
        t.note = QString(200, QLatin1Char('n'));
        book.transactions.append(t);
    }
    return book;
}

class StoreFiles : public StoreTest {
protected:
    // A start-up that hangs fails the test instead of holding the run.
    void SetUp() override { ::alarm(60); }
    void TearDown() override { ::alarm(0); }

    QString aside() const {
        return appDir() + QStringLiteral("/tillora-unreadable-2026-05-10.json");
    }
};

// What is no regular file is unreadable like a damaged one: its entry is
// moved aside (a rename, which never touches a pipe or a device), the user
// is told where, and the book starts afresh and saves as usual.
struct NotAFile {
    const char* name;
    std::function<bool(const QString&)> make;
    mode_t kindAside;
};

void PrintTo(const NotAFile& c, std::ostream* os) {
    *os << c.name;
}

class StoreNotAFile : public StoreFiles, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(StoreNotAFile, IsSetAsideWithoutBeingRead) {
    QDir().mkpath(appDir());
    ASSERT_TRUE(GetParam().make(moneyFile()));

    auto store = open();
    EXPECT_EQ(store->setAsidePath(), aside());
    EXPECT_EQ(kindOf(aside()), GetParam().kindAside);
    EXPECT_EQ(store->book().accounts.size(), 2);

    store->add(
        Transaction{.date = newYorkTime(2026, 5, 2, 12), .amount = "-5"_dec, .payee = "First"});
    EXPECT_TRUE(store->saveError().isEmpty()) << store->saveError().toStdString();
    EXPECT_EQ(kindOf(moneyFile()), mode_t(S_IFREG));
    EXPECT_EQ(MoneyFile::decode(readFile(moneyFile())).value().transactions,
              store->book().transactions);
    EXPECT_EQ(kindOf(aside()), GetParam().kindAside);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, StoreNotAFile,
    ::testing::Values(
        NotAFile{"NamedPipe",
                 [](const QString& at) {
                     return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0;
                 },
                 S_IFIFO},
        NotAFile{"LinkToDevZero",
                 [](const QString& at) { return link(QStringLiteral("/dev/zero"), at); }, S_IFLNK},
        NotAFile{"LinkToNamedPipe",
                 [](const QString& at) {
                     const QString pipe = QFileInfo(at).absolutePath() + "/../pipe";
                     return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 &&
                            link(pipe, at);
                 },
                 S_IFLNK},
        NotAFile{"LinkToNothing",
                 [](const QString& at) { return link(QStringLiteral("nowhere.json"), at); },
                 S_IFLNK}),
    [](const auto& info) { return std::string(info.param.name); });

// A money file linked into another folder (a synced one, say) stays a link:
// it is read through the link and every save goes to the file it leads to,
// written beside that file and renamed over it.
TEST_F(StoreFiles, ALinkToARegularFileIsReadAndWrittenThrough) {
    for (const bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative link" : "absolute link");
        const QString folder = relative ? "Sync2" : "Sync";
        const QString synced = tmp.filePath(folder);
        const QString real = synced + "/my money.json";
        ASSERT_TRUE(writeFile(real, encoded(oneTransaction("Coffee"))));
        ASSERT_TRUE(writeFile(synced + "/notes.txt", "mine"));
        // The relative case keeps the bits the user's umask gave the file.
        if (!relative) {
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
        }
        const QString realBefore = synced + "/before.json";
        ASSERT_EQ(
            ::link(QFile::encodeName(real).constData(), QFile::encodeName(realBefore).constData()),
            0);
        QFile::remove(moneyFile());
        // Relative to the application folder, two levels below the test's.
        ASSERT_TRUE(link(relative ? "../../" + folder + "/my money.json" : real, moneyFile()));

        auto store = open();
        EXPECT_TRUE(store->setAsidePath().isEmpty());
        ASSERT_EQ(store->book().transactions.size(), 1);
        EXPECT_EQ(store->book().transactions[0].payee, "Coffee");

        store->add(
            Transaction{.date = newYorkTime(2026, 5, 2, 12), .amount = "-5"_dec, .payee = "Tea"});
        EXPECT_TRUE(store->saveError().isEmpty()) << store->saveError().toStdString();
        EXPECT_EQ(kindOf(moneyFile()), mode_t(S_IFLNK));
        EXPECT_EQ(MoneyFile::decode(readFile(real)).value().transactions,
                  store->book().transactions);
        EXPECT_EQ(modeOf(real), 0600);
        // Nothing left over beside either.
        EXPECT_EQ(entries(synced), QStringList({"before.json", "my money.json", "notes.txt"}));
        EXPECT_EQ(entries(appDir()), QStringList({"Backups", "tillora.json"}));
        // The day's backup is the content, not the link: the file the link
        // leads to under a second name when it has the program's own bits,
        // a private copy when it has the user's.
        const QString backup = backups() + "/tillora-2026-05-10.json";
        EXPECT_EQ(kindOf(backup), mode_t(S_IFREG));
        EXPECT_EQ(modeOf(backup), 0600);
        EXPECT_EQ(MoneyFile::decode(readFile(backup)).value().transactions[0].payee, "Coffee");
        EXPECT_EQ(inodeOf(backup) == inodeOf(realBefore), !relative);
        store.reset();
        QDir(backups()).removeRecursively();
    }
}

// A link whose file is not a book is set aside like any other: the link
// moves, the file it leads to is left as it is.
TEST_F(StoreFiles, ALinkToADamagedFileMovesAsideAndLeavesTheFile) {
    const QString real = tmp.filePath("Sync/damaged.json");
    ASSERT_TRUE(writeFile(real, "{\"accounts\": ["));
    ASSERT_TRUE(link(real, moneyFile()));
    auto store = open();
    EXPECT_EQ(store->setAsidePath(), aside());
    EXPECT_EQ(kindOf(aside()), mode_t(S_IFLNK));
    store->add(
        Transaction{.date = newYorkTime(2026, 5, 2, 12), .amount = "-5"_dec, .payee = "First"});
    EXPECT_EQ(readFile(real), "{\"accounts\": [");
    EXPECT_EQ(kindOf(moneyFile()), mode_t(S_IFREG));
}

// The one-time copy from the legacy folder carries what it can and is not
// held up by a named pipe in it.
TEST_F(StoreFiles, ANamedPipeInTheLegacyFolderIsLeftBehind) {
    const QString legacy = base() + "/Brenholt Tillora";
    ASSERT_TRUE(writeFile(legacy + "/tillora.json", encoded(oneTransaction("Coffee"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(legacy + "/pipe").constData(), 0600), 0);

    auto store = open();
    ASSERT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->book().transactions[0].payee, "Coffee");
    EXPECT_FALSE(entries(appDir()).contains("pipe"));
    EXPECT_EQ(kindOf(legacy + "/pipe"), mode_t(S_IFIFO));
}

// ---- What crashed saves leave ---------------------------------------------------

// The temporary files of the writer, empty or full, are removed from the
// application folder, its backups and the folder a linked money file lives
// in; nothing else is.
TEST_F(StoreFiles, LeftoversOfCrashedSavesAreSweptAndNothingElse) {
    const QString synced = tmp.filePath("Sync");
    const QString real = synced + "/money.json";
    const QByteArray book = encoded(oneTransaction("Coffee"));
    ASSERT_TRUE(writeFile(real, book));
    ASSERT_TRUE(link(real, moneyFile()));

    const QStringList leftovers = {
        appDir() + "/.tillora.json.Ab3dE6gH9jK1.tillora-part",
        appDir() + "/.tillora.json.000000000000.tillora-part",
        backups() + "/.tillora-2026-05-09.json.zzzzzzzzzzzz.tillora-part",
        synced + "/.money.json.QWERTYUIOPas.tillora-part",
    };
    for (const QString& path : leftovers)
        ASSERT_TRUE(writeFile(path, path.contains("000000") ? QByteArray() : book));
    // Files of the user's, and names that only look alike.
    const QStringList kept = {
        appDir() + "/.tillora.json.backup",
        appDir() + "/.tillora.json.Ab3dE6gH9jK.tillora-part",   // eleven letters
        appDir() + "/.tillora.json.Ab3dE6gH9jK1.tillora-parts", // another suffix
        appDir() + "/tillora.json.Ab3dE6gH9jK1.tillora-part",   // no leading dot
        appDir() + "/notes.txt",
        backups() + "/tillora-2026-05-09.json",
        synced + "/.other.Ab3dE6gH9jK1-tillora-part",
        synced + "/notes.txt",
    };
    for (const QString& path : kept)
        ASSERT_TRUE(writeFile(path, "mine"));
    // A folder and a link with a leftover's name are not the writer's.
    ASSERT_TRUE(QDir().mkpath(appDir() + "/.x.abcdefghijkl.tillora-part"));
    ASSERT_TRUE(link(synced + "/notes.txt", backups() + "/.y.abcdefghijkl.tillora-part"));

    auto store = open();
    // Nothing is swept at construction: a copy that is about to hand over
    // to a running one constructs its store too.
    for (const QString& path : leftovers)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    store->sweepLeftovers();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_EQ(readFile(path), "mine") << path.toStdString();
    EXPECT_TRUE(QFileInfo(appDir() + "/.x.abcdefghijkl.tillora-part").isDir());
    EXPECT_EQ(kindOf(backups() + "/.y.abcdefghijkl.tillora-part"), mode_t(S_IFLNK));
    EXPECT_EQ(readFile(real), book);
}

// A large book goes to the file in pieces as it is written, and the file is
// flushed while later pieces are still being made. A save that fails on the
// way, for a record refused far into the book or for a disk that takes no
// more bytes, leaves the money file as it was and nothing beside it, and the
// next save writes the whole book.
TEST_F(StoreFiles, ALargeSaveThatFailsOnTheWayLeavesTheFileAsItWas) {
    struct Case {
        const char* label;
        bool refusedRecord;
        rlim_t sizeLimit; // the largest file this process may write
        const char* error;
    };
    const Case cases[] = {
        {"record refused", true, RLIM_INFINITY,
         "Could not write tillora.json: transactions[35000] (\"Payee 35000\", id "},
        {"disk full", false, 10 << 20, "Could not write tillora.json: File too large"},
    };
    const Book book = wordyBook(40'000);
    ASSERT_TRUE(writeFile(moneyFile(), encoded(book)));
    ASSERT_GT(QFileInfo(moneyFile()).size(), 12 << 20);
    auto store = open();
    ASSERT_EQ(store->book().transactions.size(), 40'000);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray old = readFile(moneyFile());
        const QStringList oldEntries = entries(appDir());
        Transaction changed = store->book().transactions[35'000];
        changed.note = QStringLiteral("changed");
        if (c.refusedRecord) changed.amount = Decimal::invalid();
        {
            const FileSizeLimit limit(c.sizeLimit);
            ASSERT_TRUE(limit.holds());
            store->update(changed);
        }
        EXPECT_TRUE(store->saveError().startsWith(QString::fromUtf8(c.error)))
            << store->saveError().toStdString();
        EXPECT_EQ(readFile(moneyFile()), old);
        EXPECT_EQ(entries(appDir()), oldEntries);

        changed.amount = "-2"_dec;
        store->update(changed);
        AtomicFile::waitForReleases();
        EXPECT_TRUE(store->saveError().isEmpty()) << store->saveError().toStdString();
        EXPECT_EQ(MoneyFile::decode(readFile(moneyFile())).value().transactions,
                  store->book().transactions);
        EXPECT_EQ(entries(appDir()), oldEntries);
    }
}

// A save over a large money file leaves freeing the old file's blocks for
// later, off the save's way: until then the old file stands beside the new
// one under a name a sweep removes, and then nothing does. A small one goes
// with the rename.
TEST_F(StoreFiles, ALargeReplacedMoneyFileIsReleasedAfterTheSave) {
    const struct {
        const char* label;
        int transactions;
        size_t held; // releases left for later
    } cases[] = {{"small", 1, 0}, {"over a megabyte", 6'000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QDir(appDir()).removeRecursively());
        const Book book = wordyBook(c.transactions);
        ASSERT_TRUE(writeFile(moneyFile(), encoded(book)));
        ASSERT_EQ(QFileInfo(moneyFile()).size() > (1 << 20), c.held > 0);
        auto store = open();
        // A first save makes the money file the store's own, with no other
        // name (the day's backup may be one of the file it read).
        Transaction changed = store->book().transactions[0];
        changed.note = QStringLiteral("first");
        store->update(changed);
        AtomicFile::waitForReleases();
        const QByteArray old = readFile(moneyFile());
        const QStringList before = entries(appDir());

        HeldReleases releases;
        changed.note = QStringLiteral("second");
        store->update(changed);
        EXPECT_TRUE(store->saveError().isEmpty()) << store->saveError().toStdString();
        EXPECT_EQ(MoneyFile::decode(readFile(moneyFile())).value().transactions,
                  store->book().transactions);
        EXPECT_EQ(releases.count(), c.held);
        QStringList beside = entries(appDir());
        for (const QString& name : before)
            beside.removeOne(name);
        EXPECT_EQ(size_t(beside.size()), c.held) << beside.join(' ').toStdString();
        for (const QString& name : beside) {
            EXPECT_TRUE(name.startsWith(QStringLiteral(".tillora.json.")) &&
                        name.endsWith(QStringLiteral(".tillora-part")))
                << name.toStdString();
            EXPECT_EQ(readFile(QDir(appDir()).filePath(name)), old);
        }
        releases.release();
        AtomicFile::waitForReleases();
        EXPECT_EQ(entries(appDir()), before);
    }
}

} // namespace
