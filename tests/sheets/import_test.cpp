// The import sheet's model without a window: files, columns, the preview
// and the import.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/importview.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>

using namespace sheetstest;

namespace {

class ImportSheet : public SheetsTest {
protected:
    // A file in the test's folder.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = tmp.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A bank file of `lines` purchases on distinct days of March 2026.
    QString purchases(const char* name, int lines) {
        QByteArray text = "Date,Description,Amount\n";
        for (int i = 1; i <= lines; ++i)
            text += "2026-03-" + QByteArray::number(i).rightJustified(2, '0') + ",Shop " +
                    QByteArray::number(i) + ",-" + QByteArray::number(i) + ".50\n";
        return file(name, text);
    }
    void open(ImportModel& model) { model.open(store.get(), TLSheet::importCSV()); }
    // Lets the model's work finish; false when it did not.
    static bool idle(const ImportModel& model) {
        return QTest::qWaitFor([&] { return !model.busy(); }, 60'000);
    }
    // Reads the file as the sheet does; whether it loaded.
    static bool load(ImportModel& model, const QString& path) {
        model.loadFile(path);
        return idle(model) && model.loaded() && model.message().isEmpty();
    }
    // A preview of everything as it is now is in (it has new lines).
    static bool current(const ImportModel& model) {
        return QTest::qWaitFor([&] { return !model.busy() && model.canSave(); }, 60'000);
    }
    // The import as the confirming button runs it; whether it ran.
    static bool import(ImportModel& model) {
        QSignalSpy imported(&model, &ImportModel::imported);
        model.startImport();
        return idle(model) && imported.size() == 1;
    }
};

} // namespace

TEST_F(ImportSheet, OpensWithNoFileAndTheFirstAccount) {
    ImportModel model;
    open(model);
    EXPECT_EQ(model.title(), "Import from your bank");
    EXPECT_EQ(model.fileName(), "");
    EXPECT_FALSE(model.loaded());
    EXPECT_FALSE(model.hasPreview());
    EXPECT_EQ(model.saveTitle(), "Import 0");
    EXPECT_FALSE(model.canSave());
    EXPECT_EQ(model.account()->id(), checking().id);
    EXPECT_EQ(model.columnLabels().size(), 6);
}

TEST_F(ImportSheet, TwelveNewLinesListEightAndImportTwelveOnce) {
    ImportModel model;
    open(model);
    ASSERT_TRUE(load(model, purchases("march.csv", 12)));
    EXPECT_EQ(model.fileName(), "march.csv");
    EXPECT_EQ(model.columnChoices(), QStringList({"\u2014", "Date", "Description", "Amount"}));
    EXPECT_EQ(model.columnIndices(), QList<int>({1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(model.previewTitle(),
              "Preview \u00B7 12 new \u00B7 0 already in \u00B7 0 unreadable");
    const QVariantList rows = model.previewRows();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0].toMap()["date"].toString(), "Mar 1");
    EXPECT_EQ(rows[0].toMap()["payee"].toString(), "Shop 1");
    EXPECT_EQ(rows[0].toMap()["amount"].toString(), "-$1.50");
    EXPECT_EQ(rows[0].toMap()["income"].toBool(), false);
    EXPECT_EQ(model.saveTitle(), "Import 12");

    // A double press imports once.
    model.startImport();
    EXPECT_TRUE(import(model));
    EXPECT_FALSE(model.canSave());
    EXPECT_FALSE(model.save());
    EXPECT_EQ(store->book().transactions.size(), 12);
    EXPECT_EQ(store->status(), "Imported 12 transactions from march.csv.");

    // The same file again: every line is already in.
    ImportModel again;
    open(again);
    ASSERT_TRUE(load(again, tmp.filePath("march.csv")));
    EXPECT_EQ(again.previewTitle(),
              "Preview \u00B7 0 new \u00B7 12 already in \u00B7 0 unreadable");
    EXPECT_FALSE(again.canSave());
    // Into the other account they are new.
    again.account()->pick(1);
    ASSERT_TRUE(idle(again));
    EXPECT_EQ(again.saveTitle(), "Import 12");
}

TEST_F(ImportSheet, EdgeFilesAndColumns) {
    ImportModel model;
    open(model);
    // Only a header: the columns show, every count is 0.
    ASSERT_TRUE(load(model, file("empty.csv", "Date,,Amount\n")));
    EXPECT_TRUE(model.loaded());
    EXPECT_EQ(model.columnChoices(), QStringList({"\u2014", "Date", "Column 2", "Amount"}));
    EXPECT_EQ(model.previewTitle(), "Preview \u00B7 0 new \u00B7 0 already in \u00B7 0 unreadable");
    EXPECT_FALSE(model.canSave());

    // "—" on Date: every line is unreadable.
    ASSERT_TRUE(load(model, purchases("good.csv", 3)));
    model.pickColumn(0, 0);
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(model.columnIndices()[0], 0);
    EXPECT_EQ(model.previewTitle(), "Preview \u00B7 0 new \u00B7 0 already in \u00B7 3 unreadable");
    model.pickColumn(0, 1);
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(model.saveTitle(), "Import 3");

    // A second file that cannot be read: the file is dropped, the message
    // shows, the first file's name stays.
    EXPECT_FALSE(load(model, file("bad.csv", "")));
    EXPECT_FALSE(model.loaded());
    EXPECT_FALSE(model.hasPreview());
    EXPECT_EQ(model.fileName(), "good.csv");
    EXPECT_EQ(model.message(), "That file couldn't be read as a bank CSV.");
    EXPECT_FALSE(model.canSave());
    // A good one clears the message.
    ASSERT_TRUE(load(model, tmp.filePath("good.csv")));
    EXPECT_EQ(model.message(), "");
}

// What is not a regular file, or is larger than the reader takes, is
// refused before a byte is read.
TEST_F(ImportSheet, RefusesFoldersPipesAndHugeFiles) {
    const QString folder = tmp.filePath("folder.csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = tmp.filePath("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = tmp.filePath("huge.csv");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(CSVImporter::maxFileSize + 1)); // sparse
    }
    for (const QString& path : {folder, fifo, huge, tmp.filePath("missing.csv")}) {
        ImportModel model;
        open(model);
        EXPECT_FALSE(load(model, path)) << path.toStdString();
        EXPECT_EQ(model.message(), ImportModel::refusedMessage);
        EXPECT_EQ(model.fileName(), "");
    }
}

TEST_F(ImportSheet, FlipNegatesAfterHashAndGuessAndReusesThePreview) {
    ImportModel model;
    open(model);
    ASSERT_TRUE(load(model, file("card.csv", "Date,Description,Amount\n"
                                             "2026-03-02,Refund,4.50\n"
                                             "2026-03-03,Diner,-9\n")));
    const CSVImporter::Preview plain = *model.preview();
    model.setFlip(true);
    const CSVImporter::Preview flipped = *model.preview();
    ASSERT_EQ(flipped.first.size(), 2);
    const Transaction& refund = flipped.first[0];
    EXPECT_EQ(refund.amount, "-4.50"_dec);
    EXPECT_EQ(refund.kind, TxKind::expense);
    EXPECT_EQ(flipped.first[1].kind, TxKind::deposit);
    // The same lines: hash, guess and ids of the kept preview.
    EXPECT_EQ(refund.importHash, plain.first[0].importHash);
    EXPECT_EQ(refund.category, plain.first[0].category);
    EXPECT_EQ(refund.id, plain.first[0].id);
    EXPECT_EQ(model.previewRows()[0].toMap()["amount"].toString(), "-$4.50");
    EXPECT_EQ(model.previewRows()[0].toMap()["income"].toBool(), false);

    ASSERT_TRUE(model.save());
    EXPECT_EQ(store->book().transactions.size(), 2);
    for (const Transaction& t : store->book().transactions)
        EXPECT_EQ(t.kind, t.amount > Decimal() ? TxKind::deposit : TxKind::expense);
}

// The preview is made again only when the file, a column, the account or
// the book changed: each making gives fresh ids.
TEST_F(ImportSheet, ThePreviewIsKeptUntilItsInputsChange) {
    ImportModel model;
    open(model);
    ASSERT_TRUE(load(model, purchases("march.csv", 3)));
    const auto first = [&] { return model.preview()->first.first().id; };
    const QUuid id = first();
    EXPECT_EQ(first(), id);
    model.setFlip(true);
    model.setFlip(false);
    EXPECT_EQ(first(), id);

    model.pickColumn(5, 0); // category already "—": no change
    EXPECT_EQ(first(), id);
    model.pickColumn(5, 2);
    ASSERT_TRUE(current(model));
    const QUuid afterColumn = first();
    EXPECT_NE(afterColumn, id);

    model.account()->pick(1);
    ASSERT_TRUE(current(model));
    const QUuid afterAccount = first();
    EXPECT_NE(afterAccount, afterColumn);

    add("Elsewhere", "-1"_dec);
    EXPECT_FALSE(model.canSave()); // made from the book before
    ASSERT_TRUE(current(model));
    const QUuid afterBook = first();
    EXPECT_NE(afterBook, afterAccount);

    ASSERT_TRUE(load(model, tmp.filePath("march.csv")));
    EXPECT_NE(first(), afterBook);
}

TEST_F(ImportSheet, NoOpenAccountNoPreview) {
    archive(checking());
    archive(savings());
    ImportModel model;
    open(model);
    ASSERT_TRUE(load(model, purchases("march.csv", 2)));
    EXPECT_TRUE(model.loaded());
    EXPECT_FALSE(model.account()->id());
    EXPECT_FALSE(model.hasPreview());
    EXPECT_EQ(model.saveTitle(), "Import 0");
    EXPECT_FALSE(model.save());
    EXPECT_TRUE(store->book().transactions.isEmpty());
}

// Newer work stops older: a second file chosen while the first is read is
// the one loaded, and an account picked meanwhile is the one previewed.
TEST_F(ImportSheet, WhatTheUserDidLastDecides) {
    ImportModel model;
    open(model);
    model.loadFile(purchases("first.csv", 20));
    model.loadFile(purchases("second.csv", 3));
    ASSERT_TRUE(current(model));
    EXPECT_EQ(model.fileName(), "second.csv");
    EXPECT_EQ(model.saveTitle(), "Import 3");

    model.loadFile(purchases("third.csv", 5));
    model.account()->pick(1);
    model.pickColumn(2, 0); // no amount column: every line unreadable
    model.pickColumn(2, 3);
    ASSERT_TRUE(current(model));
    EXPECT_EQ(model.fileName(), "third.csv");
    EXPECT_EQ(model.saveTitle(), "Import 5");
    EXPECT_EQ(model.preview()->first.first().accountID, savings().id);

    ASSERT_TRUE(import(model));
    ASSERT_EQ(store->book().transactions.size(), 5);
    for (const Transaction& t : store->book().transactions)
        EXPECT_EQ(t.accountID, savings().id);
}

namespace {

// An open dialog that waits, as a real one does, until the test answers it.
class WaitingOpenFileChooser final : public OpenFileChooser {
public:
    std::function<void(std::optional<QString>)> chosen;

    void choose(const Request&, std::function<void(std::optional<QString>)> done) override {
        chosen = std::move(done);
    }
};

} // namespace

// The desktop's own open dialog stays up whatever the sheet does: a file
// chosen there after the sheet has closed is read by nobody, and the user
// is told so rather than left to believe it was imported.
TEST_F(ImportSheet, AFileChosenAfterTheSheetClosedIsToldNotDropped) {
    const QString path = purchases("march.csv", 2);
    using Sheet = std::unique_ptr<ImportModel>;
    struct Row {
        const char* name;
        std::function<void(Sheet&)> before; // what happens to the sheet first
        std::optional<QString> chosen;
        QString status;
        bool loaded;
    };
    const QString told =
        "Nothing imported from march.csv: the import sheet closed before it was chosen.";
    const Row rows[] = {
        {"the sheet shows", [](Sheet&) {}, path, "Before", true},
        {"the sheet closed", [](Sheet& sheet) { sheet->close(); }, path, told, false},
        {"the sheet and its model gone", [](Sheet& sheet) { sheet.reset(); }, path, told, false},
        {"the sheet closed, the dialog cancelled", [](Sheet& sheet) { sheet->close(); },
         std::nullopt, "Before", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store->setStatus(QStringLiteral("Before"));
        WaitingOpenFileChooser dialog;
        auto sheet = std::make_unique<ImportModel>();
        sheet->setChooser(&dialog);
        open(*sheet);
        sheet->choose();
        ASSERT_TRUE(dialog.chosen);
        row.before(sheet);
        dialog.chosen(row.chosen);
        const bool loaded = sheet && idle(*sheet) && sheet->loaded();
        EXPECT_EQ(loaded, row.loaded);
        EXPECT_EQ(store->status(), row.status);
        EXPECT_TRUE(store->book().transactions.isEmpty());
    }
}
