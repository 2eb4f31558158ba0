// The store writes only while its claim on the data folder is held: it keeps
// the book in memory while nobody can take the lock and writes it whole
// once it holds it, and once another copy has the lock it never writes
// again, whatever it is told later.
#include "tests/book/store_fixture.h"

#include "book/codec.h"
#include "platform/singlewriter.h"
#include "tests/support/heldlocks.h"
#include "tests/support/linecopy.h"

#include <QProcessEnvironment>

#include <unistd.h>

using namespace storetest;

namespace {

using Claim = SingleWriter::Claim;

// How many transactions the money file holds; -1 when it does not read.
int savedTransactions(const QString& path) {
    const std::optional<Book> book = MoneyFile::read(path);
    return book ? int(book->transactions.size()) : -1;
}

Transaction spending(const Store& store) {
    Transaction tx;
    tx.date = Cal::now();
    tx.accountID = store.activeAccounts().first().id;
    tx.amount = "-12"_dec;
    tx.payee = QStringLiteral("Corner shop");
    return tx;
}

// One change of the book, made while the claim answers `claim`.
struct Change {
    Claim claim;
    // Transactions in the money file afterwards.
    int saved;
    // The error shown afterwards; empty when none.
    const char* error;
};

struct ClaimCase {
    const char* name;
    Claim atStart;
    bool backedUp;
    const char* errorAtStart;
    std::vector<Change> changes;
    bool anotherCopyWrites;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kOtherCopy =
    "Another copy of Tillora has the money book now; the changes made in this window are not "
    "saved.";
constexpr const char* kReadOnly = "Could not lock tillora.lock: Read-only file system";

class StoreClaims : public StoreTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(StoreClaims, WritesOnlyWhileTheClaimIsHeld) {
    const ClaimCase& c = GetParam();
    ASSERT_TRUE(writeFile(moneyFile(), MoneyFile::encode(Book{}).value()));
    FakeSingleWriter writer(c.atStart);
    writer.lockPath = appDir() + "/tillora.lock";
    writer.why = "Read-only file system";
    Store store(*settings, owner, notifications, base(), &writer);
    EXPECT_EQ(QFileInfo::exists(backups()), c.backedUp);
    EXPECT_EQ(store.saveError(), QString::fromUtf8(c.errorAtStart));

    for (size_t i = 0; i < c.changes.size(); ++i) {
        SCOPED_TRACE(i);
        const Change& change = c.changes[i];
        writer.answer = change.claim;
        store.add(spending(store));
        EXPECT_EQ(savedTransactions(moneyFile()), change.saved);
        EXPECT_EQ(store.saveError(), QString::fromUtf8(change.error));
    }
    EXPECT_EQ(store.anotherCopyWrites(), c.anotherCopyWrites);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, StoreClaims,
    ::testing::Values(ClaimCase{"HeldThroughout",
                                Claim::Held,
                                true,
                                "",
                                {{Claim::Held, 1, ""}, {Claim::Held, 2, ""}},
                                false},
                      ClaimCase{"AnotherCopyTakesOverAndKeepsIt",
                                Claim::Held,
                                true,
                                "",
                                {{Claim::Held, 1, ""},
                                 {Claim::HeldElsewhere, 1, kOtherCopy},
                                 // Whatever the lock says later, this book is older than
                                 // what the other copy saved.
                                 {Claim::Held, 1, kOtherCopy}},
                                true},
                      ClaimCase{"NobodyCanLockYetThenThisCopyCan",
                                Claim::NotYet,
                                false,
                                kReadOnly,
                                {{Claim::NotYet, 0, kReadOnly}, {Claim::Held, 2, ""}},
                                false},
                      ClaimCase{
                          "NobodyCanLockYetThenAnotherCopyHasIt",
                          Claim::NotYet,
                          false,
                          kReadOnly,
                          {{Claim::HeldElsewhere, 0, kOtherCopy}, {Claim::Held, 0, kOtherCopy}},
                          true},
                      ClaimCase{"ALockThatFailsOnceIsTakenAgainAtTheNextSave",
                                Claim::Held,
                                true,
                                "",
                                {{Claim::Unguarded, 0, kReadOnly}, {Claim::Held, 2, ""}},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

using StoreUnreadable = StoreTest;

// An unreadable money file is moved aside only by the copy that may write
// in its place.
TEST_F(StoreUnreadable, StaysWhereItIsUntilTheLockIsHeld) {
    ASSERT_TRUE(writeFile(moneyFile(), "{ not a money file"));
    FakeSingleWriter writer(Claim::NotYet);
    Store store(*settings, owner, notifications, base(), &writer);
    EXPECT_EQ(readFile(moneyFile()), "{ not a money file");
    EXPECT_TRUE(store.setAsidePath().isEmpty());

    writer.answer = Claim::Held;
    store.add(spending(store));
    ASSERT_FALSE(store.setAsidePath().isEmpty());
    EXPECT_EQ(readFile(store.setAsidePath()), "{ not a money file");
    EXPECT_EQ(savedTransactions(moneyFile()), 1);
}

// What becomes of the lock file while the store runs: the whole
// application folder may go with it.
struct LockChange {
    const char* name;
    void (*apply)(const QString& lock);
};

void PrintTo(const LockChange& c, std::ostream* os) {
    *os << c.name;
}

const LockChange kLockChanges[] = {
    {"Removed", [](const QString& lock) { QFile::remove(lock); }},
    {"RenamedAside", [](const QString& lock) { QFile::rename(lock, lock + ".old"); }},
    {"ReplacedByAnotherFile",
     [](const QString& lock) {
         writeFile(lock + ".new", "");
         ::rename(QFile::encodeName(lock + ".new").constData(),
                  QFile::encodeName(lock).constData());
     }},
    {"FolderRemoved",
     [](const QString& lock) { QDir(QFileInfo(lock).path()).removeRecursively(); }},
};

class StoreLockFile : public StoreTest,
                      public ::testing::WithParamInterface<std::tuple<LockChange, bool>> {
protected:
    QString lock() const { return appDir() + "/tillora.lock"; }

    // Another copy of the single-writer rule, in a process of its own.
    std::unique_ptr<LineCopy> anotherCopy() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", tmp.filePath("runtime"));
        QDir().mkdir(tmp.filePath("runtime"));
        QFile::setPermissions(tmp.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return std::make_unique<LineCopy>(QStringLiteral(SINGLE_INSTANCE_HELPER), env,
                                          QStringList{appDir()});
    }
};

// The lock file removed, renamed or replaced under a running store: the
// store locks the path again before its next save and goes on, unless
// another copy has taken the path's lock meanwhile; then it writes nothing
// more, and the other copy's saves are never written over.
TEST_P(StoreLockFile, TheStoreSavesOnlyWhileTheLockFileItHoldsIsTheOneAtThePath) {
    const auto& [change, anotherCopyTakesIt] = GetParam();
    LockFileWriter writer(lock());
    Store store(*settings, owner, notifications, base(), &writer);
    store.add(spending(store));
    ASSERT_EQ(savedTransactions(moneyFile()), 1);
    ASSERT_TRUE(holdsLock(::getpid(), lock()));

    change.apply(lock());
    std::unique_ptr<LineCopy> other;
    if (anotherCopyTakesIt) {
        other = anotherCopy();
        ASSERT_TRUE(other->line().startsWith("first "));
    }
    const QByteArray before = readFile(moneyFile());
    store.add(spending(store));

    if (!anotherCopyTakesIt) {
        EXPECT_EQ(savedTransactions(moneyFile()), 2);
        EXPECT_EQ(store.saveError(), "");
        EXPECT_TRUE(holdsLock(::getpid(), lock()));
        // A copy that starts now finds this one the writer.
        other = anotherCopy();
        EXPECT_EQ(other->line(), "unreached");
        return;
    }
    EXPECT_EQ(readFile(moneyFile()), before);
    EXPECT_TRUE(store.anotherCopyWrites());
    EXPECT_EQ(store.saveError(), kOtherCopy);
    EXPECT_TRUE(holdsLock(other->pid(), lock()));
    // Nor once the other copy has ended.
    other->quit();
    ASSERT_TRUE(other->finished());
    store.add(spending(store));
    EXPECT_EQ(readFile(moneyFile()), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, StoreLockFile,
                         ::testing::Combine(::testing::ValuesIn(kLockChanges), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_AnotherCopyTakesIt"
                                                             : "_NobodyTakesIt");
                         });

} // namespace
