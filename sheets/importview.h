#pragma once

#include "sheets/sheetmodel.h"

#include "csvimport/importer.h"
#include "platform/openfilechooser.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// ImportView: a bank's CSV file into one account (importCSV). The user
// chooses the file, corrects which column is which, picks the account and
// may flip every sign; the preview counts the new, already imported and
// unreadable lines and lists the first new ones.
//
// Reading the file, sorting its lines and making the transactions of the
// import run on a worker thread, one piece of work at a time, while the
// sheet shows how far it has come; a newer piece of work (another file,
// column, account or book) stops the one before, and closing the sheet
// stops it too. Only the finished import touches the store, here on the UI
// thread, and only while the sheet is open and nothing it was made from has
// changed. The preview is kept until the file, a column, the account or the
// book changes; flipping the signs reuses it.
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
    // Work has been running for a moment: the sheet shows its progress
    // (0 to 1). Quicker work shows nothing.
    Q_PROPERTY(bool working READ working NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    static constexpr int rowsShown = 8;
    // The pickers offer at most this many columns: a menu of more is of no
    // use, and a file of a single line can hold millions of cells.
    static constexpr int columnsOffered = 1000;
    static const QString refusedMessage;

    explicit ImportModel(QObject* parent = nullptr);
    ~ImportModel() override;

    QString title() const override;
    // A preview of the file, columns, account and book as they are now, with
    // at least one new line, and no work running.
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
    bool working() const { return m_working; }
    double progress() const { return m_progress; }
    // Work is running (shown or not yet).
    bool busy() const { return m_stage != Stage::idle; }

    // The preview as the import would take it (signs flipped when asked),
    // or none.
    std::optional<CSVImporter::Preview> preview() const;

    // "Choose CSV file…": asks the chooser, then loads what the user chose.
    // A file chosen after the sheet closed (the desktop's dialog stays up)
    // is not read; the store's status line says so.
    Q_INVOKABLE void choose();
    // Starts reading the file at the absolute path: a regular file within
    // the reader's size that reads as a bank CSV. A refused one drops the
    // loaded file and shows the message; the name stays.
    Q_INVOKABLE void loadFile(const QString& path);
    // The confirming button: makes every new transaction off the UI
    // thread, then imports them (save()) and says imported().
    Q_INVOKABLE void startImport();
    // The sheet is closing: the work stops for good and nothing more
    // reaches the book, whatever arrives before the view is deleted.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void chooserChanged();
    void progressChanged();
    // The import is in the store: the sheet closes.
    void imported();

protected:
    void load() override;
    void commit() override;
    void bookChanged() override;

private:
    enum class Stage { idle, reading, sorting, importing };
    // What a preview is made from.
    struct Inputs {
        const void* file = nullptr;
        CSVImporter::Mapping mapping;
        std::optional<QUuid> account;
        quint64 book = 0;
        bool operator==(const Inputs&) const = default;
    };
    struct Work;
    struct Outcome {
        std::optional<CSVImporter> importer;
        std::optional<CSVImporter::Preview> preview;
    };
    class Job;

    // Saved or closed: nothing more happens in this sheet.
    bool over() const { return SheetModel::finished() || m_closed; }
    Inputs inputs() const;
    // Makes the preview again when what it was made from has changed.
    void refresh();
    void run(Stage stage, Work work);
    void stop();
    void workDone();
    static Transaction flipped(Transaction t);

    QPointer<OpenFileChooser> m_chooser;
    std::optional<CSVImporter> m_importer;
    QString m_fileName;
    QString m_message;
    AccountChoice m_account;
    bool m_flip = false;
    bool m_closed = false;
    bool m_bookPending = false;
    quint64 m_bookRevision = 0;

    std::optional<CSVImporter::Preview> m_preview;
    Inputs m_previewInputs;
    // Every new transaction, made for the import.
    std::optional<QList<Transaction>> m_all;

    Stage m_stage = Stage::idle;
    Inputs m_workInputs;
    QString m_reading; // the name of the file being read
    QFuture<Outcome> m_future;
    // One thread for the sheet's work: a piece of work that a newer one
    // stopped ends within milliseconds, and two at once would only hold two
    // files in memory. The sheet's own, so that work it stopped cannot
    // outlive it.
    QThreadPool m_workers;
    QFutureWatcher<Outcome> m_watcher;
    QTimer m_showWork;
    bool m_working = false;
    double m_progress = 0;
};
