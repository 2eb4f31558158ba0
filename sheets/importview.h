#pragma once

#include "sheets/sheetmodel.h"

#include "csvimport/importer.h"
#include "platform/openfilechooser.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// ImportView: a bank's CSV file into one account (importCSV). The user
// chooses the file, corrects which column is which, picks the account and
// may flip every sign; the preview counts the new, already imported and
// unreadable lines and lists the first new ones.
//
// The preview is kept until the file, a column, the account or the book
// changes (each of those reads every line again, hashes it and asks the
// category guess); flipping the signs reuses it.
class ImportModel : public SheetModel {
    Q_OBJECT
    QML_ELEMENT
    // The dialog that choose() asks.
    Q_PROPERTY(OpenFileChooser* chooser READ chooser WRITE setChooser NOTIFY chooserChanged)
    // The last file loaded, by name ("" before any).
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    // The red line under the file button, "" when there is none.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // A file is loaded: the columns can be assigned.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // "—" then one row per column: its header, or "Column N" when blank.
    Q_PROPERTY(QStringList columnChoices READ columnChoices NOTIFY changed)
    // The captions of the six column pickers, in order.
    Q_PROPERTY(QStringList columnLabels READ columnLabels CONSTANT)
    // The row of columnChoices each picker shows (0: "—").
    Q_PROPERTY(QList<int> columnIndices READ columnIndices NOTIFY changed)
    Q_PROPERTY(AccountChoice* account READ account CONSTANT)
    Q_PROPERTY(bool flip READ flip WRITE setFlip NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    // "Preview · N new · N already in · N unreadable".
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY changed)
    // The first 8 new lines: { date, payee, category, amount, income }.
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY changed)

public:
    static constexpr int rowsShown = 8;
    static const QString refusedMessage;

    explicit ImportModel(QObject* parent = nullptr);

    QString title() const override;
    // A preview with at least one new line.
    bool canSave() const override;

    OpenFileChooser* chooser() const { return m_chooser; }
    void setChooser(OpenFileChooser* chooser);
    QString fileName() const { return m_fileName; }
    QString message() const { return m_message; }
    bool loaded() const { return m_importer.has_value(); }
    QStringList columnChoices() const;
    QStringList columnLabels() const;
    QList<int> columnIndices() const;
    // The picker `field` (0 to 5, columnLabels order) set to `row` of
    // columnChoices.
    Q_INVOKABLE void pickColumn(int field, int row);
    AccountChoice* account() { return &m_account; }
    bool flip() const { return m_flip; }
    void setFlip(bool on);

    bool hasPreview() const;
    QString previewTitle() const;
    QVariantList previewRows() const;
    QString saveTitle() const;

    // The preview as the import would take it (signs flipped when asked),
    // or none.
    std::optional<CSVImporter::Result> preview() const;

    // "Choose CSV file…": asks the chooser, then loads what the user chose.
    Q_INVOKABLE void choose();
    // Loads the file at the absolute path: a regular file within the
    // reader's size that reads as a bank CSV. A refused one drops the loaded
    // file and shows the message; the name stays. Whether it loaded.
    Q_INVOKABLE bool loadFile(const QString& path);

Q_SIGNALS:
    void chooserChanged();

protected:
    void load() override;
    void commit() override;
    void bookChanged() override;

private:
    // The unflipped preview of the current file, mapping, account and book.
    const CSVImporter::Result* result() const;
    void dropPreview();
    static Transaction flipped(Transaction t);

    QPointer<OpenFileChooser> m_chooser;
    std::optional<CSVImporter> m_importer;
    QString m_fileName;
    QString m_message;
    AccountChoice m_account;
    mutable std::optional<QUuid> m_previewAccount;
    bool m_flip = false;
    bool m_bookPending = false;
    mutable std::optional<CSVImporter::Result> m_result;
};
