#include "book/store.h"

#include "book/booksums.h"
#include "book/codec.h"
#include "book/money.h"
#include "book/reminders.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/notifications.h"
#include "platform/ownercheck.h"
#include "platform/regularfile.h"
#include "platform/settings.h"
#include "platform/singlewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>

#include <future>
#include <mutex>
#include <sys/stat.h>

namespace {

const QString kMoneyFile = QStringLiteral("tillora.json");
const QString kRequireUnlock = QStringLiteral("requireUnlock");
const QString kUnlockReason = QStringLiteral("Open your Tillora");
constexpr int kBackupsKept = 30;
// Freeing the blocks of a replaced money file this large is left to a
// worker thread, out of the save's way.
constexpr qint64 kReleaseLaterFrom = 1 << 20;

// What a file was when it was read: it is still that file, with that
// content, while all of this stays the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileIdentity> of(const struct stat& st) {
        if (!S_ISREG(st.st_mode)) return std::nullopt;
        return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct ReadAheadResult {
    std::optional<Book> book;
    std::optional<FileIdentity> identity;
};

struct ReadAhead {
    QString path;
    std::future<ReadAheadResult> result;
};

std::mutex s_readAheadMutex;
std::optional<ReadAhead> s_readAhead;

// What the read ahead from `path` found, when there was one and the file
// there is still the one it read: the book, or none when that file could
// not be read, which a second read would not change.
std::optional<std::optional<Book>> takeReadAhead(const QString& path) {
    std::optional<ReadAhead> pending;
    {
        const std::lock_guard lock(s_readAheadMutex);
        pending.swap(s_readAhead);
    }
    if (!pending || pending->path != path) return std::nullopt;
    ReadAheadResult result = pending->result.get();
    struct stat st;
    if (!result.identity || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        FileIdentity::of(st) != result.identity)
        return std::nullopt;
    return std::move(result.book);
}

} // namespace

QPointer<Store> Store::s_shared;

void Store::readAhead(const QString& dataHome) {
    const QString path =
        QDir(QDir(dataHome).filePath(QStringLiteral("VLQ Tillora"))).filePath(kMoneyFile);
    auto result = std::async(std::launch::async, [path] {
        ReadAheadResult result;
        std::optional<RegularFile::Handle> file = RegularFile::open(path);
        struct stat st;
        if (!file || ::fstat(file->fd(), &st) != 0) return result;
        result.identity = FileIdentity::of(st);
        result.book = MoneyFile::read(*file);
        return result;
    });
    const std::lock_guard lock(s_readAheadMutex);
    s_readAhead = ReadAhead{path, std::move(result)};
}

Store::Store(Settings& settings, OwnerCheck& owner, NotificationScheduler& notifications,
             const QString& dataHome, SingleWriter* writer, QObject* parent)
    : QObject(parent), m_settings(settings), m_owner(owner), m_notifications(notifications),
      m_writer(writer), m_reminders(std::make_unique<ReminderRebuilder>(notifications)),
      m_sums(std::make_unique<BookSums>()) {
    m_dir = vlqAppFolder(dataHome, QStringLiteral("VLQ Tillora"));
    AtomicFile::makePrivateFolder(m_dir);

    // A copy that keeps the book in memory until it may write sets nothing
    // aside and makes no backup meanwhile; the user sees from the start
    // that changes cannot be saved.
    const bool writing = mayWrite();
    m_loading = true;
    const QString path = QDir(m_dir).filePath(kMoneyFile);
    if (AtomicFile::entryExists(path)) {
        // Only a regular file is read: a named pipe there would hang the
        // start, a device would be read until memory runs out. Anything else
        // is unreadable, and so set aside like a damaged file.
        std::optional<std::optional<Book>> ahead = takeReadAhead(path);
        std::optional<Book> loaded = ahead ? std::move(*ahead) : MoneyFile::read(path);
        if (loaded) {
            setBook(std::move(*loaded));
        } else {
            // Whatever it holds may be the user's only copy of their money:
            // it goes out of the way under a new name rather than under the
            // default book's first save.
            m_unreadable = true;
            if (writing) setAsideUnreadable();
        }
    }
    if (m_book.accounts.isEmpty()) {
        m_book.accounts = {
            Account{.name = QStringLiteral("Main checking"), .kind = AccountKind::checking},
            Account{.name = QStringLiteral("Savings"), .kind = AccountKind::savings},
        };
        assigned();
    }
    m_loading = false;
    if (m_book.categories.isEmpty()) {
        m_book.categories = Category::defaults();
        assigned();
    }
    Money::setCode(m_book.currency);
    m_locked = requireUnlock();
    if (writing) dailyBackup();
}

Store::~Store() = default;

Store* Store::shared() {
    return s_shared.data();
}

void Store::setShared(Store* store) {
    s_shared = store;
}

void Store::setBook(Book book) {
    // A book made from this one by changing its other parts still shares
    // this one's list of transactions, and so holds the same list.
    const bool sameTransactions =
        book.transactions.constData() == m_book.transactions.constData() &&
        book.transactions.size() == m_book.transactions.size();
    m_book = std::move(book);
    if (sameTransactions)
        assigned();
    else
        assigned(TransactionsChange{});
}

void Store::assigned(const TransactionsChange& change, std::span<const Transaction> gone) {
    m_sums->follow(m_book.transactions, change, gone);
    Q_EMIT transactionsChanged(change);
    assigned();
}

void Store::assigned() {
    Q_EMIT bookChanged();
    save();
    scheduleReminders();
}

void Store::setStatus(const QString& status) {
    if (status == m_status) return;
    m_status = status;
    Q_EMIT statusChanged();
}

QString Store::backupsFolder() const {
    return QDir(m_dir).filePath(QStringLiteral("Backups"));
}

// ---- Saving -------------------------------------------------------------------

void Store::save() {
    if (m_loading) return;
    if (!mayWrite()) return;
    const auto refused = [this](const QString& refusal) {
        setSaveError(QStringLiteral("Could not write %1: %2").arg(kMoneyFile, refusal));
    };
    QString refusal;
    if (m_unreadable) {
        // The unreadable file goes aside only for a book that can be
        // written in its place: a dry run finds out first.
        if (!MoneyFile::encode(
                m_book, [](std::span<const QByteArrayView>) { return true; }, &refusal))
            return refused(refusal);
        if (!setAsideUnreadable()) return;
    }
    // The folder may have been removed while the program runs; the book is
    // still in memory, so it goes back to disk with its folder.
    AtomicFile::makePrivateFolder(m_dir);
    // A money file that is a link to a file elsewhere (a synced folder, say)
    // stays a link: the new content goes to the file it leads to.
    const QString target = AtomicFile::linkTarget(QDir(m_dir).filePath(kMoneyFile));
    QString error;
    // The document goes to the file as it is written; a book that cannot
    // be written leaves the money file as it was.
    const bool written = AtomicFile::write(
        target,
        [&](const AtomicFile::Sink& sink) { return MoneyFile::encode(m_book, sink, &refusal); },
        AtomicFile::Options{.mode = 0600, .releaseLaterFrom = kReleaseLaterFrom}, &error);
    if (!written) {
        if (!refusal.isEmpty())
            refused(refusal);
        else
            setSaveError(error);
        return;
    }
    setSaveError({});
}

bool Store::mayWrite() {
    if (!m_writer) return true;
    if (m_anotherCopyWrites) return false;
    switch (m_writer->claim()) {
    case SingleWriter::Claim::Held:
        return true;
    case SingleWriter::Claim::HeldElsewhere:
        m_anotherCopyWrites = true;
        setSaveError(QStringLiteral("Another copy of Tillora has the money book now; the changes "
                                    "made in this window are not saved."));
        Q_EMIT anotherCopyWritesChanged();
        return false;
    case SingleWriter::Claim::NotYet:
    case SingleWriter::Claim::Unguarded:
        break;
    }
    setSaveError(QStringLiteral("Could not lock %1: %2")
                     .arg(QFileInfo(m_writer->path()).fileName(), m_writer->failure()));
    return false;
}

bool Store::setAsideUnreadable() {
    const QString path = QDir(m_dir).filePath(kMoneyFile);
    if (!AtomicFile::entryExists(path)) {
        // Someone took it away: nothing left that a save could overwrite.
        m_unreadable = false;
        return true;
    }
    const QString stem =
        QStringLiteral("tillora-unreadable-") + Cal::day(Cal::now()).toString(Qt::ISODate);
    QString movedTo, error;
    if (!AtomicFile::moveAside(path, m_dir, stem, QStringLiteral(".json"), &movedTo, &error)) {
        setSaveError(
            QStringLiteral("%1 could not be read and was not replaced. %2").arg(kMoneyFile, error));
        return false;
    }
    m_unreadable = false;
    m_setAsidePath = movedTo;
    Q_EMIT setAsidePathChanged();
    return true;
}

void Store::setSaveError(const QString& error) {
    if (error == m_saveError) return;
    m_saveError = error;
    Q_EMIT saveErrorChanged();
}

// ---- Daily backup -------------------------------------------------------------

void Store::dailyBackup() {
    const QString folder = backupsFolder();
    AtomicFile::makePrivateFolder(folder);
    const QString moneyFile = QDir(m_dir).filePath(kMoneyFile);
    const QString target =
        QDir(folder).filePath(QStringLiteral("tillora-") +
                              Cal::day(Cal::now()).toString(Qt::ISODate) + QStringLiteral(".json"));
    // Every save replaces the money file by a rename and never writes into
    // it, so a second name for the file as it is now keeps this content for
    // good, without a copy in the way of the start.
    if (!AtomicFile::entryExists(target) && AtomicFile::entryExists(moneyFile))
        AtomicFile::snapshot(moneyFile, target, 0600);

    // Only names that are a real day count as backups, so that a note of the
    // user's that happens to be called "tillora-whatever.json" is never
    // pruned.
    static const QRegularExpression backupName(
        QStringLiteral("^tillora-[0-9]{4}-[0-9]{2}-[0-9]{2}\\.json$"));
    QStringList names;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : entries)
        if (backupName.match(name).hasMatch()) names.append(name);
    SortOrder::backupNamesDescending(names);
    for (qsizetype i = kBackupsKept; i < names.size(); ++i)
        QFile::remove(QDir(folder).filePath(names[i]));
}

// ---- What crashed saves left behind ---------------------------------------------

void Store::sweepLeftovers() {
    if (!mayWrite()) return;
    AtomicFile::removeLeftovers(m_dir);
    AtomicFile::removeLeftovers(backupsFolder());
    // Saves through a link write beside the file it leads to.
    const QString moneyFile = QDir(m_dir).filePath(kMoneyFile);
    const QString target = AtomicFile::linkTarget(moneyFile);
    if (target != moneyFile) AtomicFile::removeLeftovers(QFileInfo(target).absolutePath());
}

// ---- Privacy lock and reminders -------------------------------------------------

bool Store::requireUnlock() const {
    return m_settings.boolValue(kRequireUnlock, false);
}

void Store::setRequireUnlock(bool on) {
    const quint64 switchNumber = ++m_unlockSwitches;
    if (!on) {
        m_settings.setValue(kRequireUnlock, false);
        m_settings.sync();
    } else if (!requireUnlock() && m_owner.canAuthenticate()) {
        QPointer<Store> self(this);
        m_owner.authenticate(kUnlockReason, [self, switchNumber](bool ok) {
            if (!self || !ok || switchNumber != self->m_unlockSwitches) return;
            self->m_settings.setValue(kRequireUnlock, true);
            self->m_settings.sync();
            Q_EMIT self->requireUnlockChanged();
        });
    }
    // Also when nothing was stored (yet): a switch bound to the preference
    // goes back to what is kept.
    Q_EMIT requireUnlockChanged();
}

void Store::setLocked(bool locked) {
    if (locked == m_locked) return;
    m_locked = locked;
    Q_EMIT lockedChanged();
}

void Store::unlock() {
    if (!m_owner.canAuthenticate()) return;
    QPointer<Store> self(this);
    m_owner.authenticate(kUnlockReason, [self](bool ok) {
        if (!self) return;
        // Always clear the lock from the event loop, never from inside the
        // answer, so that whatever asked sees one ordinary change later.
        QMetaObject::invokeMethod(
            self.data(),
            [self, ok] {
                if (self && ok) self->setLocked(false);
            },
            Qt::QueuedConnection);
    });
}

void Store::requestNotifications() {
    m_notifications.requestPermission([](bool) {});
}

void Store::scheduleReminders() {
    m_reminders->request(SortOrder::activeBills(m_book.bills), m_book.currency);
}
