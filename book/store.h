#pragma once

#include "book/decimal.h"
#include "book/records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class BookSums;
class NotificationScheduler;
class OwnerCheck;
class ReminderRebuilder;
class Settings;
class SingleWriter;

// A closed range of instants: both ends belong to it.
struct DateRange {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime& instant) const { return start <= instant && instant <= end; }
    bool operator==(const DateRange&) const = default;
};

// One category's share of the money in or out of a period.
struct CategoryAmount {
    QString name;
    Decimal amount;

    bool operator==(const CategoryAmount&) const = default;
};

// Money in and out of one calendar month, for the charts.
struct MonthTotals {
    QDateTime month; // the month's first instant
    Decimal income;
    Decimal spending; // zero or above

    bool operator==(const MonthTotals&) const = default;
};

// One account's balance (its opening plus every transaction of it) and how
// many of its transactions are dated within a range.
struct AccountTotals {
    QUuid id;
    Decimal balance;
    qint64 count = 0;

    bool operator==(const AccountTotals&) const = default;
};

// What one assignment of the book did to Book::transactions, for whoever
// keeps something for each transaction and would rather follow the change
// than go through the whole list again. Positions are indexes into the
// list.
struct TransactionsChange {
    enum class Kind {
        // Anything may have changed: the whole list is to be looked at again.
        all,
        // New transactions at the end, from `first` on (none when `first`
        // is the list's size); the others are as they were.
        appended,
        // The one at `first` was replaced by another record in its place.
        replaced,
        // The ones that stood at `positions` (ascending) were removed; the
        // others keep their order.
        removed,
        // Reordered: the one that stood at `first + i` now stands at
        // `positions[i]`, and the ones before `first` fill the other places
        // in the order they had.
        sorted,
    };
    Kind kind = Kind::all;
    qsizetype first = 0;
    std::vector<qsizetype> positions;
};

// The folder `name` inside `base`. When it does not exist yet and a folder
// of the product's old name ("Brenholt " instead of "VLQ ") does, that one
// is copied whole to the new name first; the old folder stays in place. The
// new folder is not created otherwise.
QString vlqAppFolder(const QString& base, const QString& name);
// Removes from `base` the hidden folders in which vlqAppFolder() copied the
// old folder when the process ended before the copy was whole. Only the
// copy of the program that holds the single-writer lock may call it. The
// number removed.
int removeInterruptedCopies(const QString& base, const QString& name);

// The orders the store keeps its lists in. Every sort is stable: elements
// that compare equal keep their relative order.
namespace SortOrder {
// Newest first (the order of Book::transactions), and what moved. The
// first `inOrder` records are newest first already (never more than are).
TransactionsChange newestFirst(QList<Transaction>& transactions, qsizetype inOrder = 0);
// Oldest first (the CSV export).
QList<Transaction> oldestFirst(QList<Transaction> transactions);
// The bills whose `active` is set, earliest due first.
QList<Bill> activeBills(const QList<Bill>& bills);
// The royalties not yet received, earliest expected date first.
QList<Royalty> pendingRoyalties(const QList<Royalty>& royalties);
// Backup file names, newest day first.
void backupNamesDescending(QStringList& names);
} // namespace SortOrder

// The one owner and only writer of the Book, from start-up to exit.
//
// Every assignment of the book, whole or of one part, follows one rule, in
// this order: the new book is stored and bookChanged() fires, the whole
// money file is written (not while start-up loads it), and a reminder
// rebuild is requested. An operation that assigns the book twice writes the
// file twice and emits bookChanged() twice. An assignment that changed the
// transactions, or may have, says what it did to them just before its
// bookChanged(), in transactionsChanged().
//
// Every operation that changes the book takes its arguments by value, so a
// caller may hand over a reference into book() itself: the change cannot
// pull the record out from under the operation.
//
// Main thread only, like every observer of it.
class Store final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Book book READ book NOTIFY bookChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(
        bool requireUnlock READ requireUnlock WRITE setRequireUnlock NOTIFY requireUnlockChanged)
    Q_PROPERTY(QString backupsFolder READ backupsFolder CONSTANT)
    Q_PROPERTY(QString setAsidePath READ setAsidePath NOTIFY setAsidePathChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool anotherCopyWrites READ anotherCopyWrites NOTIFY anotherCopyWritesChanged)

public:
    // Runs the whole start-up: works out and creates the application folder
    // "VLQ Tillora" inside `dataHome` ($XDG_DATA_HOME or ~/.local/share),
    // loads the money file, adds the starter accounts and default
    // categories where they are missing, sets the currency, the lock and
    // makes the day's backup. Never fails: what goes wrong is absorbed, and
    // an unreadable money file is set aside rather than overwritten.
    //
    // `writer`, when given, is claimed before anything is written in the
    // application folder (every save, the backup, setting a file aside):
    // while the claim is not Held nothing is written, the book stays in
    // memory and saveError() says why; once another process holds the
    // lock, nothing is ever written again (anotherCopyWrites()).
    Store(Settings& settings, OwnerCheck& owner, NotificationScheduler& notifications,
          const QString& dataHome, SingleWriter* writer = nullptr, QObject* parent = nullptr);
    ~Store() override;

    // The one store of the process, for start-up and the application
    // delegate only; empty when none exists. It does not keep the store
    // alive.
    static Store* shared();
    static void setShared(Store* store);

    // Starts reading the money file that a store over `dataHome` would load,
    // on a worker thread, so that the read overlaps whatever the process does
    // before it makes that store. The store takes the book read here only
    // when the money file is still the file that was read (the same file,
    // size and times: a save replaces the file and never writes into it),
    // and reads the file itself otherwise; a file that was read here and
    // could not be read is not read again. The order of its start-up stays
    // as it is. Nothing is created, copied or moved here.
    static void readAhead(const QString& dataHome);

    // ---- State -------------------------------------------------------------
    const Book& book() const { return m_book; }
    // One assignment of the book (see the rule above).
    void setBook(Book book);

    // The privacy lock screen is up.
    bool locked() const { return m_locked; }

    // One line telling the outcome of the last user action; nothing clears it.
    QString status() const { return m_status; }
    void setStatus(const QString& status);

    // The application folder and the folder of the daily backups inside it.
    QString dir() const { return m_dir; }
    QString backupsFolder() const;

    // Where an unreadable money file found at start-up now lies (moved aside
    // under a new name in the application folder so that nothing overwrites
    // it); empty when there was none or it could not be moved yet.
    QString setAsidePath() const { return m_setAsidePath; }

    // Why the last write of the money file failed, or why it could not be
    // made (the lock could not be taken); empty after a good one. The book
    // in memory stays current and the next change writes it whole.
    QString saveError() const { return m_saveError; }

    // Another copy of the program took the lock over while this one ran
    // (the lock file was removed or replaced, and no hand-over reached this
    // one): whatever that copy saved is newer than this book, so this store
    // writes nothing more, ever.
    bool anotherCopyWrites() const { return m_anotherCopyWrites; }

    // Removes the temporary files that saves cut short by a crash left
    // behind: in the application folder, in its backups folder and, when the
    // money file is a link to a file elsewhere, beside that file. Does
    // nothing while the writer's claim is not Held: any other copy could
    // delete a file the running one is saving through.
    void sweepLeftovers();

    // ---- Privacy lock and reminders ------------------------------------------
    // The preference, kept in the user defaults under "requireUnlock". It takes
    // effect at the next launch. Switching it on asks the owner to
    // authenticate once, as the lock screen will, and stores the preference
    // only after a yes: a check that can start but never says yes (a locked
    // password, a stack that denies everything) would otherwise shut the
    // owner out for good. Refused at once while the owner cannot be
    // authenticated on this machine at all.
    bool requireUnlock() const;
    void setRequireUnlock(bool on);
    // Asks the owner to authenticate ("Open your Tillora"); a yes clears the
    // lock. Nothing happens when the owner cannot be authenticated here.
    Q_INVOKABLE void unlock();
    // Asks once for permission to show notifications; the answer is not used.
    void requestNotifications();
    // Rebuilds the pending bill reminders one quiet second after the last
    // request, off the main thread, over the active bills as they stand now.
    void scheduleReminders();

    // ---- Queries -------------------------------------------------------------
    // Opening balance plus every transaction of the account (of this account
    // value's id) dated on or before `upTo`; all of them without a bound.
    Decimal balance(const Account& account) const;
    Decimal balance(const Account& account, const QDateTime& upTo) const;
    // Every account of the book, in book order (archived ones too), with the
    // figures balance(a) gives and the count of its transactions within
    // `countRange`: all from one walk over the transactions.
    QList<AccountTotals> accountTotals(const DateRange& countRange) const;
    // Accounts not archived, in book order.
    QList<Account> activeAccounts() const;
    // Sum of the balances of the active accounts.
    Decimal totalBalance() const;
    // The first account with the id, or none.
    std::optional<Account> account(const std::optional<QUuid>& id) const;
    // First instant to last second of the calendar month holding the instant
    // (now when not given), in the user's time zone.
    DateRange monthRange() const;
    DateRange monthRange(const QDateTime& instant) const;
    // Money in (amounts above zero) and out (below zero, turned positive)
    // dated within the range; transfers count in neither.
    Decimal income(const DateRange& range) const;
    Decimal spending(const DateRange& range) const;
    // The same split by category name as stored, largest amount first.
    QList<CategoryAmount> incomeByCategory(const DateRange& range) const;
    QList<CategoryAmount> spendingByCategory(const DateRange& range) const;
    // The last n calendar months, oldest first, ending with this month.
    QList<MonthTotals> monthly(int months) const;

    // ---- Transaction changes -----------------------------------------------------
    // Appends, then sorts newest first (two assignments).
    void add(Transaction transaction);
    // Replaces the first transaction with the same id where it stands (one
    // assignment); nothing when no id matches. Whether one matched: an
    // editor that saves a transaction deleted meanwhile must not report it
    // saved.
    bool update(Transaction transaction);
    // Removes every transaction with its id and, for a transfer leg, every
    // one with its transferPairID (one assignment, also when nothing matched).
    void deleteTransaction(Transaction transaction);
    // Records a transfer of the amount's magnitude as two linked legs, then
    // sorts newest first (two assignments).
    void transfer(QUuid from, QUuid to, Decimal amount, QDateTime date, QString note);
    // Appends the lines as given, then sorts newest first (two assignments).
    void importTransactions(QList<Transaction> transactions);

    // ---- Records upkeep, CSV export, bills and royalties ---------------------
    // Implemented in store_upkeep.cpp, store_export.cpp, store_bills.cpp and
    // store_royalties.cpp.

    // Replace the record with the same id where it stands, or append it (one
    // assignment).
    void saveBill(Bill bill);
    void saveRoyalty(Royalty royalty);
    void saveAccount(Account account);
    // Remove every record with the id (one assignment, also when none matched).
    void deleteBill(Bill bill);
    void deleteRoyalty(Royalty royalty);
    // Whether any transaction belongs to the account.
    bool hasTransactions(const Account& account) const;
    // Removes the account only when it has no transactions (then one
    // assignment, otherwise none).
    void deleteAccount(Account account);
    // Names of the income (or spending) categories in book order, without
    // "Transfer".
    QStringList categories(bool income) const;
    // The bill's due dates inside the range, ascending. However far the
    // range lies ahead, the walk to it looks at no more than
    // maxDueCandidates dates from the bill's due date, so a weekly bill
    // keeps the calendar from stepping through centuries.
    QList<QDateTime> dueDates(const Bill& bill, const DateRange& range) const;
    static constexpr int maxDueCandidates = 400;

    // Every transaction of the book, oldest first, as CSV into the file at
    // `path`, replacing it whole. False when the file cannot be written, with
    // the file system's reason in `error`. Does not change the book.
    bool exportCSV(const QString& path, QString* error = nullptr) const;

    // The active bills, earliest due first (SortOrder::activeBills).
    QList<Bill> activeBills() const;
    // Active bills due on or before the start of today plus `days`, overdue
    // ones included, in activeBills() order.
    QList<Bill> upcomingBills(int days) const;
    // The bill value is active and due before the start of today.
    bool isOverdue(const Bill& bill) const;
    // Records a payment of the stored bill with this id: the amount (the
    // bill's own when none), the day paid and the account (the bill's, else
    // the first active one when none); writes its own status line. A next
    // due date past the years the money file holds is not taken: the due
    // date stays, and the status line says so.
    void pay(Bill bill, std::optional<Decimal> amount, QDateTime on,
             std::optional<QUuid> accountID);
    // Moves the stored bill to its next due date, or ends a one-time bill.
    // A next due date past the years the money file holds is not taken:
    // nothing changes, and the status line says so.
    void skip(Bill bill);

    // Royalties not yet received, earliest expected date first
    // (SortOrder::pendingRoyalties).
    QList<Royalty> pendingRoyalties() const;
    // Logs the stored royalty with this id as received; writes its own
    // status line. A next statement that would be expected past the years
    // the money file holds is not lined up, and the status line says so.
    void receive(Royalty royalty, Decimal amount, QDateTime on, std::optional<QUuid> accountID);
    // Received this calendar year; expected from the pending ones.
    Decimal royaltiesReceivedThisYear() const;
    Decimal royaltiesExpected() const;

Q_SIGNALS:
    // After every assignment of the book, once the new book is stored and
    // before it is written; twice for operations that assign it twice.
    void bookChanged();
    // Just before bookChanged(), for every assignment made by the
    // transaction changes and every other one whose book holds another list
    // of transactions than the one before: what it did to them.
    void transactionsChanged(const TransactionsChange& change);
    // When the lock is cleared by a successful authentication.
    void lockedChanged();
    // When the status line is set to a different text.
    void statusChanged();
    // On every attempt to switch the preference, refused ones included, so
    // that a switch bound to it shows the stored value again.
    void requireUnlockChanged();
    // When an unreadable money file has been moved aside.
    void setAsidePathChanged();
    // When a write of the money file fails with a new reason, and when a
    // good write clears the reason.
    void saveErrorChanged();
    // Once, when another copy is found to hold the lock.
    void anotherCopyWritesChanged();

private:
    void assigned();
    // `gone`: the records the change took out of the list (the one
    // replaced, the ones removed).
    void assigned(const TransactionsChange& change, std::span<const Transaction> gone = {});
    // The kept sums, made when they are not, when they answer exactly for
    // the book; none when the queries walk the book instead.
    const BookSums* keptSums() const;
    // Appends the records as given (one assignment), then sorts the whole
    // list newest first (another).
    void appendAndSort(QList<Transaction> transactions);
    void save();
    // Whether this store may write in the application folder now: the
    // writer's claim is Held (or there is no writer). Otherwise saveError()
    // says why.
    bool mayWrite();
    bool setAsideUnreadable();
    void setSaveError(const QString& error);
    void dailyBackup();
    void setLocked(bool locked);

    Settings& m_settings;
    OwnerCheck& m_owner;
    NotificationScheduler& m_notifications;
    SingleWriter* m_writer;
    std::unique_ptr<ReminderRebuilder> m_reminders;

    Book m_book;
    // Kept with m_book, brought up to date at each assignment.
    std::unique_ptr<BookSums> m_sums;
    bool m_locked = false;
    // Counts the switches of the preference: a yes that arrives after a later
    // switch is not the owner's answer to it.
    quint64 m_unlockSwitches = 0;
    QString m_status;
    QString m_dir;
    bool m_loading = false;
    // The money file found at start-up could not be read; it must be moved
    // aside before anything is written in its place.
    bool m_unreadable = false;
    QString m_setAsidePath;
    QString m_saveError;
    bool m_anotherCopyWrites = false;

    static QPointer<Store> s_shared;
};
