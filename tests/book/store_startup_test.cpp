#include "book/codec.h"
#include "book/codec_window.h"
#include "book/money.h"
#include "tests/book/store_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace storetest;

namespace {

int modeOf(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

ino_t inodeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

Book decodeFile(const QString& path) {
    const auto book = MoneyFile::decode(readFile(path));
    EXPECT_TRUE(book.has_value()) << path.toStdString();
    return book.value_or(Book{});
}

QByteArray encoded(const Book& book) {
    const auto bytes = MoneyFile::encode(book);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

Transaction tx(const QString& payee, const QDateTime& date, Decimal amount = "-10"_dec) {
    return Transaction{.date = date, .amount = amount, .payee = payee};
}

Book bookWithOneTransaction() {
    Book book;
    book.accounts = {Account{.name = QStringLiteral("Everyday")}};
    book.transactions = {tx(QStringLiteral("Coffee"), newYorkTime(2026, 5, 1, 12))};
    book.transactions[0].accountID = book.accounts[0].id;
    return book;
}

using StoreStartup = StoreTest;

TEST_F(StoreStartup, FirstRunStartsWithStarterAccountsAndWritesNothingUntilAChange) {
    auto store = open();

    EXPECT_TRUE(QFileInfo(appDir()).isDir());
    EXPECT_EQ(modeOf(appDir()), 0700);
    ASSERT_EQ(store->book().accounts.size(), 2);
    EXPECT_EQ(store->book().accounts[0].name, "Main checking");
    EXPECT_EQ(store->book().accounts[0].kind, AccountKind::checking);
    EXPECT_EQ(store->book().accounts[1].name, "Savings");
    EXPECT_EQ(store->book().accounts[1].kind, AccountKind::savings);
    for (const Account& a : store->book().accounts) {
        EXPECT_TRUE(a.opening.isZero());
        EXPECT_FALSE(a.archived);
    }
    EXPECT_NE(store->book().accounts[0].id, store->book().accounts[1].id);
    EXPECT_EQ(store->book().categories, Category::defaults());
    EXPECT_EQ(store->book().currency, "USD");
    EXPECT_FALSE(store->locked());
    EXPECT_TRUE(store->status().isEmpty());
    EXPECT_FALSE(QFile::exists(moneyFile()));
    EXPECT_TRUE(QDir(backups()).isEmpty());

    store->add(tx(QStringLiteral("Rent"), newYorkTime(2026, 5, 1, 12)));
    const Book saved = decodeFile(moneyFile());
    EXPECT_EQ(saved.accounts, store->book().accounts);
    EXPECT_EQ(saved.transactions, store->book().transactions);
    EXPECT_EQ(modeOf(moneyFile()), 0600);
    EXPECT_TRUE(store->saveError().isEmpty());
    // Only the money file and the backup folder: no temporary file is left.
    EXPECT_EQ(entries(appDir()), QStringList({"Backups", "tillora.json"}));
    store.reset();

    // The next launch backs up what the first one wrote.
    auto again = open();
    const QString backup = backups() + "/tillora-2026-05-10.json";
    EXPECT_EQ(readFile(backup), readFile(moneyFile()));
    EXPECT_EQ(modeOf(backup), 0600);
    EXPECT_EQ(modeOf(backups()), 0700);
    EXPECT_EQ(again->book().accounts, saved.accounts);
    // No copy: the backup is the money file as loaded under a second name,
    // and the next save replaces the money file without touching it.
    EXPECT_EQ(inodeOf(backup), inodeOf(moneyFile()));
    const QByteArray before = readFile(backup);
    again->add(tx(QStringLiteral("Lunch"), newYorkTime(2026, 5, 9, 12)));
    EXPECT_NE(inodeOf(backup), inodeOf(moneyFile()));
    EXPECT_NE(readFile(moneyFile()), before);
    EXPECT_EQ(readFile(backup), before);
    EXPECT_EQ(modeOf(backup), 0600);
}

// A money file with other permission bits than the program's own is backed
// up as a copy that has them: a second name would share the user's bits.
TEST_F(StoreStartup, AMoneyFileWithOtherBitsIsBackedUpAsAPrivateCopy) {
    ASSERT_TRUE(writeFile(moneyFile(), encoded(bookWithOneTransaction())));
    ASSERT_EQ(::chmod(QFile::encodeName(moneyFile()).constData(), 0644), 0);
    auto store = open();
    const QString backup = backups() + "/tillora-2026-05-10.json";
    EXPECT_EQ(readFile(backup), readFile(moneyFile()));
    EXPECT_EQ(modeOf(backup), 0600);
    EXPECT_EQ(modeOf(moneyFile()), 0644);
    EXPECT_NE(inodeOf(backup), inodeOf(moneyFile()));
    EXPECT_EQ(entries(backups()), QStringList({"tillora-2026-05-10.json"}));
}

TEST_F(StoreStartup, MissingAccountsAreAddedButWrittenOnlyWithTheNextChange) {
    Book book = bookWithOneTransaction();
    book.accounts.clear();
    book.currency = QStringLiteral("EUR");
    const QByteArray bytes = encoded(book);
    ASSERT_TRUE(writeFile(moneyFile(), bytes));

    auto store = open();
    ASSERT_EQ(store->book().accounts.size(), 2);
    EXPECT_EQ(store->book().transactions, book.transactions);
    EXPECT_EQ(readFile(moneyFile()), bytes);
    EXPECT_EQ(Money::code(), "EUR");

    store->setStatus(QStringLiteral("not a change of the book"));
    EXPECT_EQ(readFile(moneyFile()), bytes);
    store->update(store->book().transactions[0]);
    EXPECT_EQ(decodeFile(moneyFile()).accounts, store->book().accounts);
}

// Missing categories are put in and written at once, with the starter
// accounts when those were missing too.
class StoreStartupCategories : public StoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoreStartupCategories, MissingCategoriesAreWrittenAtOnce) {
    const bool accountsToo = GetParam();
    Book book = bookWithOneTransaction();
    book.categories.clear();
    if (accountsToo) book.accounts.clear();
    ASSERT_TRUE(writeFile(moneyFile(), encoded(book)));

    auto store = open();
    EXPECT_EQ(store->book().categories, Category::defaults());
    const Book saved = decodeFile(moneyFile());
    EXPECT_EQ(saved.categories, Category::defaults());
    EXPECT_EQ(saved.accounts, store->book().accounts);
    EXPECT_EQ(saved.accounts.size(), accountsToo ? 2 : 1);
    EXPECT_EQ(saved.transactions, book.transactions);
    // The day's backup is taken after that save.
    EXPECT_EQ(readFile(backups() + "/tillora-2026-05-10.json"), readFile(moneyFile()));
}

INSTANTIATE_TEST_SUITE_P(AccountsPresentOrNot, StoreStartupCategories, ::testing::Bool());

// A money file that cannot be read is never overwritten: it is moved aside
// under a new name and the store starts from the default book.
struct Unreadable {
    const char* label;
    QByteArray contents; // empty with `folder`: a folder stands at the money file's name
    bool folder = false;
};

void PrintTo(const Unreadable& c, std::ostream* os) {
    *os << c.label;
}

class StoreUnreadable : public StoreTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(StoreUnreadable, IsSetAsideAndNeverOverwritten) {
    const Unreadable c = GetParam();
    if (c.folder) {
        ASSERT_TRUE(QDir().mkpath(moneyFile()));
        ASSERT_TRUE(writeFile(moneyFile() + "/inside.txt", "kept"));
    } else {
        ASSERT_TRUE(writeFile(moneyFile(), c.contents));
    }
    // A file of that name from an earlier mishap is not replaced either.
    ASSERT_TRUE(writeFile(appDir() + "/tillora-unreadable-2026-05-10.json", "earlier"));

    auto store = open();
    const QString aside = appDir() + "/tillora-unreadable-2026-05-10-2.json";
    EXPECT_EQ(store->setAsidePath(), aside);
    EXPECT_EQ(readFile(appDir() + "/tillora-unreadable-2026-05-10.json"), "earlier");
    if (c.folder) {
        EXPECT_EQ(readFile(aside + "/inside.txt"), "kept");
    } else {
        EXPECT_EQ(readFile(aside), c.contents);
    }
    EXPECT_EQ(store->book().accounts.size(), 2);
    EXPECT_EQ(store->book().categories, Category::defaults());

    store->add(tx(QStringLiteral("First"), newYorkTime(2026, 5, 2, 12)));
    EXPECT_TRUE(store->saveError().isEmpty());
    EXPECT_EQ(decodeFile(moneyFile()).transactions, store->book().transactions);
    if (!c.folder) {
        EXPECT_EQ(readFile(aside), c.contents);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, StoreUnreadable,
    ::testing::Values(Unreadable{"NotJson", "{\"accounts\": [", false},
                      Unreadable{"MissingKey", "{\"version\": 1, \"accounts\": []}", false},
                      Unreadable{"Empty", "", false}, Unreadable{"Folder", "", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreStartup, UnreadableFileThatCannotBeMovedAsideBlocksEverySave) {
    ASSERT_TRUE(writeFile(moneyFile(), "not json"));
    // Every name it could be moved to is taken.
    ASSERT_TRUE(writeFile(appDir() + "/tillora-unreadable-2026-05-10.json", "x"));
    for (int n = 2; n <= 1000; ++n)
        ASSERT_TRUE(writeFile(
            appDir() + QStringLiteral("/tillora-unreadable-2026-05-10-%1.json").arg(n), "x"));

    auto store = open();
    EXPECT_TRUE(store->setAsidePath().isEmpty());
    EXPECT_FALSE(store->saveError().isEmpty());
    store->add(tx(QStringLiteral("First"), newYorkTime(2026, 5, 2, 12)));
    EXPECT_EQ(readFile(moneyFile()), "not json");
    EXPECT_FALSE(store->saveError().isEmpty());
    EXPECT_EQ(store->book().transactions.size(), 1);

    // Once a name is free again the file goes there and the book is written.
    ASSERT_TRUE(QFile::remove(appDir() + "/tillora-unreadable-2026-05-10-7.json"));
    SignalCounter aside(store.get(), &Store::setAsidePathChanged);
    store->add(tx(QStringLiteral("Second"), newYorkTime(2026, 5, 3, 12)));
    EXPECT_EQ(aside.count(), 1);
    EXPECT_EQ(readFile(store->setAsidePath()), "not json");
    EXPECT_TRUE(store->saveError().isEmpty());
    EXPECT_EQ(decodeFile(moneyFile()).transactions.size(), 2);
}

// The folder stops being writable while the program runs: the book lives on
// in memory, the failure is reported, and the next change writes it whole.
TEST_F(StoreStartup, FailedSaveIsReportedAndTheNextChangeWritesEverything) {
    auto store = open();
    store->add(tx(QStringLiteral("One"), newYorkTime(2026, 5, 1, 12)));
    const QByteArray before = readFile(moneyFile());
    ASSERT_FALSE(before.isEmpty());

    // Root may write anywhere, so make the folder impossible rather than
    // read-only: a plain file takes its place.
    ASSERT_TRUE(QDir(appDir()).removeRecursively());
    ASSERT_TRUE(writeFile(appDir(), "in the way"));
    SignalCounter errors(store.get(), &Store::saveErrorChanged);
    store->add(tx(QStringLiteral("Two"), newYorkTime(2026, 5, 2, 12)));
    EXPECT_FALSE(store->saveError().isEmpty());
    EXPECT_EQ(errors.count(), 1); // the same reason twice is one change
    EXPECT_EQ(store->book().transactions.size(), 2);

    ASSERT_TRUE(QFile::remove(appDir()));
    store->add(tx(QStringLiteral("Three"), newYorkTime(2026, 5, 3, 12)));
    EXPECT_TRUE(store->saveError().isEmpty());
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(decodeFile(moneyFile()).transactions, store->book().transactions);
    EXPECT_EQ(modeOf(appDir()), 0700);
    EXPECT_EQ(modeOf(moneyFile()), 0600);
}

TEST_F(StoreStartup, ReadOnlyFolderKeepsTheOldFileUntilItIsWritableAgain) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    auto store = open();
    store->add(tx(QStringLiteral("One"), newYorkTime(2026, 5, 1, 12)));
    const QByteArray before = readFile(moneyFile());
    ASSERT_EQ(::chmod(QFile::encodeName(appDir()).constData(), 0500), 0);
    store->add(tx(QStringLiteral("Two"), newYorkTime(2026, 5, 2, 12)));
    EXPECT_FALSE(store->saveError().isEmpty());
    EXPECT_EQ(readFile(moneyFile()), before);
    ASSERT_EQ(::chmod(QFile::encodeName(appDir()).constData(), 0700), 0);
    store->add(tx(QStringLiteral("Three"), newYorkTime(2026, 5, 3, 12)));
    EXPECT_TRUE(store->saveError().isEmpty());
    EXPECT_EQ(decodeFile(moneyFile()).transactions.size(), 3);
}

TEST_F(StoreStartup, BookThatCannotBeEncodedIsNotWrittenAndSaysSo) {
    auto store = open();
    store->add(tx(QStringLiteral("One"), newYorkTime(2026, 5, 1, 12)));
    const QByteArray good = readFile(moneyFile());
    Transaction bad = tx(QStringLiteral("Bad"), newYorkTime(2026, 5, 2, 12));
    bad.amount = Decimal::invalid();
    store->add(bad);
    // The reason names the record and the field.
    EXPECT_EQ(store->saveError(),
              QStringLiteral("Could not write tillora.json: transactions[0] (\"Bad\", id ") +
                  bad.id.toString(QUuid::WithoutBraces).toUpper() +
                  QStringLiteral("): amount is not a valid number"));
    EXPECT_EQ(readFile(moneyFile()), good);
    store->deleteTransaction(bad);
    EXPECT_TRUE(store->saveError().isEmpty());
    EXPECT_EQ(decodeFile(moneyFile()).transactions.size(), 1);
}

TEST_F(StoreStartup, LegacyFolderIsCopiedOnceAndLeftInPlace) {
    const QString legacy = base() + "/Brenholt Tillora";
    const Book book = bookWithOneTransaction();
    ASSERT_TRUE(writeFile(legacy + "/tillora.json", encoded(book)));
    ASSERT_TRUE(writeFile(legacy + "/Backups/tillora-2026-01-01.json", "old day"));
    ASSERT_TRUE(writeFile(legacy + "/.hidden note", "note"));

    auto store = open();
    EXPECT_EQ(store->book().transactions, book.transactions);
    EXPECT_EQ(readFile(appDir() + "/Backups/tillora-2026-01-01.json"), "old day");
    EXPECT_EQ(readFile(appDir() + "/.hidden note"), "note");
    EXPECT_EQ(modeOf(appDir()), 0700);
    EXPECT_EQ(modeOf(moneyFile()), 0600);
    EXPECT_TRUE(QFile::exists(legacy + "/tillora.json"));
    // No half-made copy folder is left beside them.
    EXPECT_EQ(entries(base()), QStringList({"Brenholt Tillora", "VLQ Tillora"}));
    store.reset();

    // Later launches never look at the old folder again.
    ASSERT_TRUE(writeFile(legacy + "/tillora.json", "changed later"));
    auto again = open();
    EXPECT_EQ(again->book().transactions, book.transactions);
    EXPECT_TRUE(again->setAsidePath().isEmpty());
}

TEST_F(StoreStartup, BothFoldersPresentOrOtherNamesCopyNothing) {
    ASSERT_TRUE(writeFile(base() + "/Brenholt Tillora/tillora.json", "legacy"));
    ASSERT_TRUE(QDir().mkpath(appDir()));
    EXPECT_EQ(vlqAppFolder(base(), "VLQ Tillora"), appDir());
    EXPECT_FALSE(QFile::exists(moneyFile()));

    ASSERT_TRUE(writeFile(base() + "/Brenholt Notes/a.txt", "a"));
    EXPECT_EQ(vlqAppFolder(base(), "Notes"), base() + "/Notes");
    EXPECT_FALSE(QFile::exists(base() + "/Notes"));
    // The folder itself is not made when there is nothing to copy.
    EXPECT_EQ(vlqAppFolder(base(), "VLQ Other"), base() + "/VLQ Other");
    EXPECT_FALSE(QFile::exists(base() + "/VLQ Other"));
}

// Backups: one file per day, the newest 30 kept, nothing else touched.
struct BackupCase {
    const char* label;
    int pastDays;    // backup files of the days before today already there
    bool todayThere; // today's backup already there
    int kept;        // backup files afterwards
};

void PrintTo(const BackupCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreBackups : public StoreTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(StoreBackups, KeepTheNewestThirtyAndLeaveOtherFilesAlone) {
    const BackupCase c = GetParam();
    ASSERT_TRUE(writeFile(moneyFile(), encoded(bookWithOneTransaction())));
    const QDate today(2026, 5, 10);
    for (int i = 1; i <= c.pastDays; ++i) {
        const QString name = "tillora-" + today.addDays(-i).toString(Qt::ISODate) + ".json";
        ASSERT_TRUE(writeFile(backups() + "/" + name, "old"));
    }
    if (c.todayThere) {
        ASSERT_TRUE(writeFile(backups() + "/tillora-2026-05-10.json", "earlier today"));
    }
    const QStringList others = {".DS_Store", "notes.txt", "tillora-old-backup.json",
                                "tillora-2026-05-11.json.bak", "tillora.json"};
    for (const QString& name : others)
        ASSERT_TRUE(writeFile(backups() + "/" + name, "mine"));

    auto store = open();
    QStringList names = entries(backups());
    for (const QString& name : others) {
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
        names.removeAll(name);
    }
    ASSERT_EQ(names.size(), c.kept);
    // The newest days remain: today and the days just before.
    for (int i = 0; i < c.kept; ++i)
        EXPECT_TRUE(names.contains("tillora-" + today.addDays(-i).toString(Qt::ISODate) + ".json"))
            << i;
    EXPECT_EQ(readFile(backups() + "/tillora-2026-05-10.json"),
              c.todayThere ? QByteArray("earlier today") : readFile(moneyFile()));
}

INSTANTIATE_TEST_SUITE_P(Counts, StoreBackups,
                         ::testing::Values(BackupCase{"ThirtyOneOldestGoes", 30, true, 30},
                                           BackupCase{"ThirtyNothingGoes", 29, false, 30},
                                           BackupCase{"FewNothingGoes", 3, false, 4},
                                           BackupCase{"NewDayPushesTwoOut", 31, false, 30}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreStartup, OneBackupPerDayTakenAtTheFirstLaunch) {
    ASSERT_TRUE(writeFile(moneyFile(), encoded(bookWithOneTransaction())));
    auto store = open();
    const QByteArray first = readFile(moneyFile());
    store->add(tx(QStringLiteral("Later"), newYorkTime(2026, 5, 10, 11)));
    store.reset();

    clock.advance(6 * 3600); // 16:00, same day
    open().reset();
    EXPECT_EQ(readFile(backups() + "/tillora-2026-05-10.json"), first);

    clock.advance(10 * 3600); // 02:00 the next day
    open().reset();
    EXPECT_EQ(readFile(backups() + "/tillora-2026-05-11.json"), readFile(moneyFile()));
    EXPECT_EQ(entries(backups()).size(), 2);
}

} // namespace

// A book read ahead is taken only while the money file is still the file it
// was read from; one replaced in between (as a save replaces it) is read
// anew, and a damaged one is still set aside. A file is read once: one the
// read ahead found damaged is set aside without a second read.
struct ReadAheadCase {
    const char* label;
    bool damaged;       // the money file cannot be read from the start
    bool replaced;      // the money file is replaced after the read ahead
    bool damagedAfter;  // ... by a file that cannot be read
    bool otherDataHome; // the read ahead was for another data home
    int reads;          // money files read in all, by the read ahead and the store
};

void PrintTo(const ReadAheadCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreReadAhead : public StoreTest, public ::testing::WithParamInterface<ReadAheadCase> {};

TEST_P(StoreReadAhead, TakesTheBookOnlyFromTheSameFile) {
    const ReadAheadCase c = GetParam();
    const Book first = bookWithOneTransaction();
    const QByteArray damage("{\"accounts\": [");
    ASSERT_TRUE(writeFile(moneyFile(), c.damaged ? damage : encoded(first)));
    ASSERT_TRUE(QFile::setPermissions(moneyFile(), QFile::ReadOwner | QFile::WriteOwner));
    const int readsBefore = MoneyFile::Reading::filesRead();
    Store::readAhead(c.otherDataHome ? tmp.filePath(QStringLiteral("elsewhere")) : base());
    if (!c.otherDataHome) {
        // The read ahead has the file open before anything replaces it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MoneyFile::Reading::filesRead() == readsBefore &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(MoneyFile::Reading::filesRead() - readsBefore, 1);
    }

    Book second = first;
    second.transactions[0].payee = QStringLiteral("Coffey"); // the same size
    if (c.replaced) {
        // Replaced by a rename, the way every save replaces it, with the
        // same size and possibly the same second.
        const QString next = appDir() + "/next.json";
        ASSERT_TRUE(writeFile(next, c.damagedAfter ? damage : encoded(second)));
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(),
                           QFile::encodeName(moneyFile()).constData()),
                  0);
    }

    auto store = open();
    EXPECT_EQ(MoneyFile::Reading::filesRead() - readsBefore, c.reads);
    if (c.damaged || c.damagedAfter) {
        EXPECT_FALSE(store->setAsidePath().isEmpty());
        EXPECT_EQ(readFile(store->setAsidePath()), damage);
        EXPECT_EQ(store->book().accounts.size(), 2);
        return;
    }
    EXPECT_TRUE(store->setAsidePath().isEmpty());
    EXPECT_EQ(store->book().transactions, (c.replaced ? second : first).transactions);
    // Taken once: a second store reads the file itself.
    auto again = open();
    EXPECT_EQ(again->book().transactions, store->book().transactions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreReadAhead,
    ::testing::Values(ReadAheadCase{"Unchanged", false, false, false, false, 1},
                      ReadAheadCase{"Replaced", false, true, false, false, 2},
                      ReadAheadCase{"ReplacedByDamage", false, true, true, false, 2},
                      ReadAheadCase{"Damaged", true, false, false, false, 1},
                      ReadAheadCase{"OtherDataHome", false, false, false, true, 1}),
    [](const auto& info) { return std::string(info.param.label); });
