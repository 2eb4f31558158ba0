#include "sheets/importview.h"

#include "ui/dates.h"

#include "book/autocategory.h"
#include "book/money.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPromise>
#include <QRunnable>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace {
using Field = std::optional<int> CSVImporter::Mapping::*;
constexpr std::array<Field, 6> kFields{
    &CSVImporter::Mapping::date,   &CSVImporter::Mapping::description,
    &CSVImporter::Mapping::amount, &CSVImporter::Mapping::debit,
    &CSVImporter::Mapping::credit, &CSVImporter::Mapping::category,
};
} // namespace

const QString ImportModel::refusedMessage =
    QStringLiteral("That file couldn't be read as a bank CSV.");

// ---- Work off the UI thread ------------------------------------------------

// One piece of work: read a file (when `path` is set) or take the file
// read before, then sort its lines into the account against the book,
// making the first `keep` new transactions.
struct ImportModel::Work {
    QString path;
    std::optional<CSVImporter> importer;
    std::optional<QUuid> account;
    QList<Transaction> book; // shared with the store's, never written here
    qsizetype keep = rowsShown;

    Outcome operator()(const CSVImporter::Progress& progress) const {
        Outcome out;
        // Reading costs about a fifth of the whole.
        const double split = path.isEmpty() ? 0.0 : 0.2;
        if (!path.isEmpty()) {
            out.importer =
                CSVImporter::load(path, [&](double done) { return progress(done * split); });
        } else {
            out.importer = importer;
        }
        if (!out.importer || !account) return out;
        // The guess's index is built on the first line that needs it: a
        // file whose lines are all in the book asks for none.
        std::unique_ptr<AutoCategory::Index> index;
        const auto categorize = [&](const QString& payee, const Decimal& amount) {
            if (!index) index = std::make_unique<AutoCategory::Index>(book);
            return index->guess(payee, amount);
        };
        out.preview = out.importer->preview(*account, book, categorize, keep, [&](double done) {
            return progress(split + (1 - split) * done);
        });
        return out;
    }
};

class ImportModel::Job final : public QRunnable {
public:
    explicit Job(Work work) : m_work(std::move(work)) {}
    QFuture<Outcome> future() { return m_promise.future(); }

    void run() override {
        m_promise.start();
        if (m_promise.isCanceled()) return m_promise.finish();
        m_promise.setProgressRange(0, 1000);
        Outcome out = m_work([this](double done) {
            m_promise.setProgressValue(int(done * 1000));
            return !m_promise.isCanceled();
        });
        if (!m_promise.isCanceled()) m_promise.addResult(std::move(out));
        m_promise.finish();
    }

private:
    Work m_work;
    QPromise<Outcome> m_promise;
};

// ---- The model -------------------------------------------------------------

ImportModel::ImportModel(QObject* parent) : SheetModel(parent), m_account(this) {
    m_workers.setMaxThreadCount(1);
    connect(&m_account, &AccountChoice::changed, this, [this] {
        // Only another account makes another preview; a rename does not.
        refresh();
        Q_EMIT changed();
    });
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &ImportModel::workDone);
    connect(&m_watcher, &QFutureWatcher<Outcome>::progressValueChanged, this, [this](int value) {
        m_progress = value / 1000.0;
        Q_EMIT progressChanged();
    });
    // Work that ends within a moment shows no progress at all.
    m_showWork.setSingleShot(true);
    m_showWork.setInterval(150);
    connect(&m_showWork, &QTimer::timeout, this, [this] {
        m_working = busy();
        Q_EMIT progressChanged();
        Q_EMIT changed();
    });
}

ImportModel::~ImportModel() {
    // Nothing of the sheet outlives it, neither the work under way nor any
    // that a newer one stopped: each ends at its next look at its progress,
    // a few milliseconds away.
    m_future.cancel();
    m_workers.clear();
    m_workers.waitForDone();
}

void ImportModel::load() {
    stop();
    m_account.setStore(store());
    const QList<Account> active = store()->activeAccounts();
    m_account.setId(active.isEmpty() ? std::nullopt : std::optional<QUuid>(active.first().id));
    m_importer.reset();
    m_fileName.clear();
    m_message.clear();
    m_flip = false;
    m_preview.reset();
    m_all.reset();
}

void ImportModel::setChooser(OpenFileChooser* chooser) {
    if (chooser == m_chooser) return;
    m_chooser = chooser;
    Q_EMIT chooserChanged();
}

QString ImportModel::title() const {
    return QStringLiteral("Import from your bank");
}

ImportModel::Inputs ImportModel::inputs() const {
    Inputs in;
    if (m_importer) {
        in.file = m_importer->identity();
        in.mapping = m_importer->mapping;
    }
    in.account = m_account.id();
    in.book = m_bookRevision;
    return in;
}

void ImportModel::bookChanged() {
    // An import or an add assigns the book twice in a row: the preview is
    // made again once, a turn later.
    ++m_bookRevision;
    if (m_bookPending || over()) return;
    m_bookPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bookPending = false;
            refresh();
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void ImportModel::refresh() {
    // The file being read decides what comes next when it is in.
    if (m_stage == Stage::reading || over()) return;
    const Inputs now = inputs();
    if (!m_importer || !now.account || !store()) {
        stop();
        m_preview.reset();
        return;
    }
    if (m_stage == Stage::sorting && m_workInputs == now) return;
    if (m_stage == Stage::idle && m_preview && m_previewInputs == now) return;
    Work work;
    work.importer = m_importer;
    work.account = now.account;
    work.book = store()->book().transactions;
    run(Stage::sorting, std::move(work));
}

void ImportModel::run(Stage stage, Work work) {
    stop();
    m_stage = stage;
    m_workInputs = inputs();
    m_progress = 0;
    auto* job = new Job(std::move(work));
    m_future = job->future();
    m_watcher.setFuture(m_future);
    m_workers.start(job);
    m_showWork.start();
    Q_EMIT progressChanged();
}

void ImportModel::stop() {
    // The watcher lets go of the old work first, so that nothing of it
    // arrives any more.
    m_watcher.setFuture(QFuture<Outcome>());
    m_future.cancel();
    m_future = QFuture<Outcome>();
    m_stage = Stage::idle;
    m_showWork.stop();
    if (m_working || m_progress != 0) {
        m_working = false;
        m_progress = 0;
        Q_EMIT progressChanged();
    }
}

void ImportModel::workDone() {
    const QFuture<Outcome> future = m_future;
    const Stage stage = m_stage;
    const Inputs made = m_workInputs;
    if (over() || future.isCanceled() || future.resultCount() == 0 || stage == Stage::idle) return;
    Outcome out = future.result();
    stop();
    switch (stage) {
    case Stage::reading:
        if (out.importer) {
            m_importer = std::move(out.importer);
            m_fileName = m_reading;
            m_message.clear();
        } else {
            m_importer.reset();
            m_message = refusedMessage;
        }
        m_preview = std::move(out.preview);
        m_previewInputs = made;
        m_previewInputs.file = m_importer ? m_importer->identity() : nullptr;
        if (m_importer) m_previewInputs.mapping = m_importer->mapping;
        break;
    case Stage::sorting:
        m_preview = std::move(out.preview);
        m_previewInputs = made;
        break;
    case Stage::importing:
        // Made from what the preview showed: import it.
        if (made == inputs() && out.preview) {
            m_all = std::move(out.preview->first);
            if (save()) Q_EMIT imported();
            return;
        }
        break;
    case Stage::idle:
        break;
    }
    refresh();
    Q_EMIT changed();
}

Transaction ImportModel::flipped(Transaction t) {
    // After hashing and the guess: the file's sign decided both.
    t.amount = -t.amount;
    t.kind = t.amount > Decimal() ? TxKind::deposit : TxKind::expense;
    return t;
}

std::optional<CSVImporter::Preview> ImportModel::preview() const {
    if (!hasPreview()) return std::nullopt;
    CSVImporter::Preview out = *m_preview;
    if (m_flip)
        for (Transaction& t : out.first)
            t = flipped(t);
    return out;
}

bool ImportModel::hasPreview() const {
    // One made from other columns, account or book stays on screen until
    // the new one is in, or until the work on it shows.
    if (!m_preview || !m_importer || !m_account.id()) return false;
    return !(m_working && m_stage != Stage::importing);
}

bool ImportModel::canSave() const {
    return !m_closed && m_stage == Stage::idle && m_preview && m_importer &&
           m_previewInputs == inputs() && m_preview->added > 0;
}

QString ImportModel::saveTitle() const {
    return QStringLiteral("Import ") + QString::number(hasPreview() ? m_preview->added : 0);
}

QString ImportModel::previewTitle() const {
    if (!hasPreview()) return {};
    const CSVImporter::Preview& r = *m_preview;
    return QStringLiteral("Preview \u00B7 ") + QString::number(r.added) +
           QStringLiteral(" new \u00B7 ") + QString::number(r.skipped) +
           QStringLiteral(" already in \u00B7 ") + QString::number(r.bad) +
           QStringLiteral(" unreadable");
}

QVariantList ImportModel::previewRows() const {
    QVariantList rows;
    if (!hasPreview()) return rows;
    const QList<Transaction>& first = m_preview->first;
    for (qsizetype i = 0; i < first.size() && i < rowsShown; ++i) {
        const Transaction t = m_flip ? flipped(first[i]) : first[i];
        rows.append(QVariantMap{{QStringLiteral("date"), tlShort(t.date)},
                                {QStringLiteral("payee"), t.payee},
                                {QStringLiteral("category"), t.category},
                                {QStringLiteral("amount"), Money::signedText(t.amount)},
                                {QStringLiteral("income"), t.amount >= Decimal()}});
    }
    return rows;
}

QStringList ImportModel::columnLabels() const {
    return {QStringLiteral("Date"),
            QStringLiteral("Description"),
            QStringLiteral("Amount"),
            QStringLiteral("Debit (money out)"),
            QStringLiteral("Credit (money in)"),
            QStringLiteral("Category (optional)")};
}

QStringList ImportModel::columnChoices() const {
    QStringList rows{QStringLiteral("\u2014")};
    if (!m_importer) return rows;
    const QStringList headers = m_importer->headers(columnsOffered);
    for (qsizetype i = 0; i < headers.size(); ++i)
        rows.append(headers[i].isEmpty() ? QStringLiteral("Column ") + QString::number(i + 1)
                                         : headers[i]);
    return rows;
}

QList<int> ImportModel::columnIndices() const {
    QList<int> rows;
    for (const Field field : kFields) {
        const std::optional<int> column = m_importer ? m_importer->mapping.*field : std::nullopt;
        // A column past those offered shows no row.
        rows.append(!column ? 0 : *column < columnsOffered ? *column + 1 : -1);
    }
    return rows;
}

void ImportModel::pickColumn(int field, int row) {
    if (!m_importer || field < 0 || field >= int(kFields.size())) return;
    if (row < 0 || row > std::min<qsizetype>(m_importer->headerCount(), columnsOffered)) return;
    const std::optional<int> column = row == 0 ? std::nullopt : std::optional<int>(row - 1);
    std::optional<int>& slot = m_importer->mapping.*kFields[field];
    if (slot == column) return;
    slot = column;
    refresh();
    Q_EMIT changed();
}

void ImportModel::setFlip(bool on) {
    if (on == m_flip) return;
    m_flip = on;
    Q_EMIT changed();
}

void ImportModel::choose() {
    if (!m_chooser || over()) return;
    m_chooser->choose({QStringLiteral("Choose a bank CSV file"),
                       {QStringLiteral("Bank CSV files (*.csv *.CSV *.txt *.TXT)")}},
                      [self = QPointer<ImportModel>(this),
                       store = QPointer<Store>(store())](std::optional<QString> path) {
                          if (!path) return;
                          if (self && !self->over()) {
                              self->loadFile(*path);
                              return;
                          }
                          // The sheet closed while the desktop's dialog stayed
                          // up: what the user then chose goes nowhere, and
                          // they hear so rather than believe it imported.
                          if (store)
                              store->setStatus(QStringLiteral("Nothing imported from ") +
                                               QFileInfo(*path).fileName() +
                                               QStringLiteral(": the import sheet closed "
                                                              "before it was chosen."));
                      });
}

void ImportModel::loadFile(const QString& path) {
    if (!store() || over()) return;
    // The reader refuses what is not a regular file or is too large before
    // it reads a byte.
    Work work;
    work.path = path;
    work.account = m_account.id();
    work.book = store()->book().transactions;
    m_reading = QFileInfo(path).fileName();
    run(Stage::reading, std::move(work));
    Q_EMIT changed();
}

void ImportModel::startImport() {
    if (!canSave() || over()) return;
    Work work;
    work.importer = m_importer;
    work.account = m_account.id();
    work.book = store()->book().transactions;
    work.keep = std::numeric_limits<qsizetype>::max();
    run(Stage::importing, std::move(work));
    Q_EMIT changed();
}

void ImportModel::close() {
    m_closed = true;
    stop();
}

void ImportModel::commit() {
    // Without the worker's list (save() called directly) the lines are
    // sorted here, with the same answer.
    if (!m_all) {
        const QList<Transaction>& book = store()->book().transactions;
        const AutoCategory::Index index(book);
        m_all = m_importer
                    ->transactions(*m_account.id(), book,
                                   [&](const QString& payee, const Decimal& amount) {
                                       return index.guess(payee, amount);
                                   })
                    .newTransactions;
    }
    QList<Transaction> lines = std::move(*m_all);
    m_all.reset();
    if (m_flip)
        for (Transaction& t : lines)
            t = flipped(t);
    const qsizetype count = lines.size();
    store()->importTransactions(std::move(lines));
    store()->setStatus(QStringLiteral("Imported ") + QString::number(count) +
                       QStringLiteral(" transactions from ") + m_fileName + QStringLiteral("."));
}
