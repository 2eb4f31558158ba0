#include "sheets/importview.h"

#include "ui/dates.h"

#include "book/autocategory.h"
#include "book/money.h"

#include <QFileInfo>
#include <QMetaObject>

#include <array>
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

ImportModel::ImportModel(QObject* parent) : SheetModel(parent), m_account(this) {
    connect(&m_account, &AccountChoice::changed, this, [this] {
        // Only another account makes another preview; a rename does not.
        if (m_account.id() != m_previewAccount) dropPreview();
        Q_EMIT changed();
    });
}

void ImportModel::load() {
    m_account.setStore(store());
    const QList<Account> active = store()->activeAccounts();
    m_account.setId(active.isEmpty() ? std::nullopt : std::optional<QUuid>(active.first().id));
    m_importer.reset();
    m_fileName.clear();
    m_message.clear();
    m_flip = false;
    dropPreview();
}

void ImportModel::setChooser(OpenFileChooser* chooser) {
    if (chooser == m_chooser) return;
    m_chooser = chooser;
    Q_EMIT chooserChanged();
}

QString ImportModel::title() const {
    return QStringLiteral("Import from your bank");
}

void ImportModel::dropPreview() {
    m_result.reset();
}

void ImportModel::bookChanged() {
    // An import or an add assigns the book twice in a row: the preview is
    // made again once, a turn later, when the sheet reads it.
    dropPreview();
    if (m_bookPending) return;
    m_bookPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bookPending = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

const CSVImporter::Result* ImportModel::result() const {
    if (!m_importer || !m_account.id() || !store()) return nullptr;
    if (!m_result) {
        const QList<Transaction>& book = store()->book().transactions;
        // The guess's index is built on the first line that needs it: a
        // file whose lines are all in the book asks for none.
        std::unique_ptr<AutoCategory::Index> index;
        const auto categorize = [&](const QString& payee, const Decimal& amount) {
            if (!index) index = std::make_unique<AutoCategory::Index>(book);
            return index->guess(payee, amount);
        };
        m_result = m_importer->transactions(*m_account.id(), book, categorize);
        m_previewAccount = m_account.id();
    }
    return &*m_result;
}

Transaction ImportModel::flipped(Transaction t) {
    // After hashing and the guess: the file's sign decided both.
    t.amount = -t.amount;
    t.kind = t.amount > Decimal() ? TxKind::deposit : TxKind::expense;
    return t;
}

std::optional<CSVImporter::Result> ImportModel::preview() const {
    const CSVImporter::Result* r = result();
    if (!r) return std::nullopt;
    if (!m_flip) return *r;
    CSVImporter::Result out;
    out.skipped = r->skipped;
    out.bad = r->bad;
    out.newTransactions.reserve(r->newTransactions.size());
    for (const Transaction& t : r->newTransactions)
        out.newTransactions.append(flipped(t));
    return out;
}

bool ImportModel::hasPreview() const {
    return result() != nullptr;
}

bool ImportModel::canSave() const {
    const CSVImporter::Result* r = result();
    return r && !r->newTransactions.isEmpty();
}

QString ImportModel::saveTitle() const {
    const CSVImporter::Result* r = result();
    return QStringLiteral("Import ") + QString::number(r ? r->newTransactions.size() : 0);
}

QString ImportModel::previewTitle() const {
    const CSVImporter::Result* r = result();
    if (!r) return {};
    return QStringLiteral("Preview \u00B7 ") + QString::number(r->newTransactions.size()) +
           QStringLiteral(" new \u00B7 ") + QString::number(r->skipped) +
           QStringLiteral(" already in \u00B7 ") + QString::number(r->bad) +
           QStringLiteral(" unreadable");
}

QVariantList ImportModel::previewRows() const {
    QVariantList rows;
    const CSVImporter::Result* r = result();
    if (!r) return rows;
    for (qsizetype i = 0; i < r->newTransactions.size() && i < rowsShown; ++i) {
        const Transaction t = m_flip ? flipped(r->newTransactions[i]) : r->newTransactions[i];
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
    const QStringList& headers = m_importer->headers();
    for (qsizetype i = 0; i < headers.size(); ++i)
        rows.append(headers[i].isEmpty() ? QStringLiteral("Column ") + QString::number(i + 1)
                                         : headers[i]);
    return rows;
}

QList<int> ImportModel::columnIndices() const {
    QList<int> rows;
    for (const Field field : kFields) {
        const std::optional<int> column = m_importer ? m_importer->mapping.*field : std::nullopt;
        rows.append(column ? *column + 1 : 0);
    }
    return rows;
}

void ImportModel::pickColumn(int field, int row) {
    if (!m_importer || field < 0 || field >= int(kFields.size())) return;
    if (row < 0 || row > m_importer->headers().size()) return;
    const std::optional<int> column = row == 0 ? std::nullopt : std::optional<int>(row - 1);
    std::optional<int>& slot = m_importer->mapping.*kFields[field];
    if (slot == column) return;
    slot = column;
    dropPreview();
    Q_EMIT changed();
}

void ImportModel::setFlip(bool on) {
    if (on == m_flip) return;
    m_flip = on;
    Q_EMIT changed();
}

void ImportModel::choose() {
    if (!m_chooser || finished()) return;
    m_chooser->choose({QStringLiteral("Choose a bank CSV file"),
                       {QStringLiteral("Bank CSV files (*.csv *.CSV *.txt *.TXT)")}},
                      [self = QPointer<ImportModel>(this)](std::optional<QString> path) {
                          // Cancelled, or the sheet closed while the dialog was open.
                          if (!path || !self || self->finished()) return;
                          self->loadFile(*path);
                      });
}

bool ImportModel::loadFile(const QString& path) {
    // The reader refuses what is not a regular file or is too large before
    // it reads a byte.
    std::optional<CSVImporter> importer = CSVImporter::load(path);
    dropPreview();
    if (importer) {
        m_importer = std::move(importer);
        m_fileName = QFileInfo(path).fileName();
        m_message.clear();
    } else {
        m_importer.reset();
        m_message = refusedMessage;
    }
    Q_EMIT changed();
    return m_importer.has_value();
}

void ImportModel::commit() {
    const std::optional<CSVImporter::Result> r = preview();
    if (!r) return;
    const qsizetype count = r->newTransactions.size();
    store()->importTransactions(r->newTransactions);
    store()->setStatus(QStringLiteral("Imported ") + QString::number(count) +
                       QStringLiteral(" transactions from ") + m_fileName + QStringLiteral("."));
}
