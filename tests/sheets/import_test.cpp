// The import sheet's model without a window: files, columns, the preview
// and the import.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/importview.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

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
    ASSERT_TRUE(model.loadFile(purchases("march.csv", 12)));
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
    EXPECT_TRUE(model.save());
    EXPECT_FALSE(model.save());
    EXPECT_EQ(store->book().transactions.size(), 12);
    EXPECT_EQ(store->status(), "Imported 12 transactions from march.csv.");

    // The same file again: every line is already in.
    ImportModel again;
    open(again);
    ASSERT_TRUE(again.loadFile(tmp.filePath("march.csv")));
    EXPECT_EQ(again.previewTitle(),
              "Preview \u00B7 0 new \u00B7 12 already in \u00B7 0 unreadable");
    EXPECT_FALSE(again.canSave());
    // Into the other account they are new.
    again.account()->pick(1);
    EXPECT_EQ(again.saveTitle(), "Import 12");
}

TEST_F(ImportSheet, EdgeFilesAndColumns) {
    ImportModel model;
    open(model);
    // Only a header: the columns show, every count is 0.
    ASSERT_TRUE(model.loadFile(file("empty.csv", "Date,,Amount\n")));
    EXPECT_TRUE(model.loaded());
    EXPECT_EQ(model.columnChoices(), QStringList({"\u2014", "Date", "Column 2", "Amount"}));
    EXPECT_EQ(model.previewTitle(), "Preview \u00B7 0 new \u00B7 0 already in \u00B7 0 unreadable");
    EXPECT_FALSE(model.canSave());

    // "—" on Date: every line is unreadable.
    ASSERT_TRUE(model.loadFile(purchases("good.csv", 3)));
    model.pickColumn(0, 0);
    EXPECT_EQ(model.columnIndices()[0], 0);
    EXPECT_EQ(model.previewTitle(), "Preview \u00B7 0 new \u00B7 0 already in \u00B7 3 unreadable");
    model.pickColumn(0, 1);
    EXPECT_EQ(model.saveTitle(), "Import 3");

    // A second file that cannot be read: the file is dropped, the message
    // shows, the first file's name stays.
    EXPECT_FALSE(model.loadFile(file("bad.csv", "")));
    EXPECT_FALSE(model.loaded());
    EXPECT_FALSE(model.hasPreview());
    EXPECT_EQ(model.fileName(), "good.csv");
    EXPECT_EQ(model.message(), "That file couldn't be read as a bank CSV.");
    EXPECT_FALSE(model.canSave());
    // A good one clears the message.
    ASSERT_TRUE(model.loadFile(tmp.filePath("good.csv")));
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
        EXPECT_FALSE(model.loadFile(path)) << path.toStdString();
        EXPECT_EQ(model.message(), ImportModel::refusedMessage);
        EXPECT_EQ(model.fileName(), "");
    }
}

TEST_F(ImportSheet, FlipNegatesAfterHashAndGuessAndReusesThePreview) {
    ImportModel model;
    open(model);
    ASSERT_TRUE(model.loadFile(file("card.csv", "Date,Description,Amount\n"
                                                "2026-03-02,Refund,4.50\n"
                                                "2026-03-03,Diner,-9\n")));
    const CSVImporter::Result plain = *model.preview();
    model.setFlip(true);
    const CSVImporter::Result flipped = *model.preview();
    ASSERT_EQ(flipped.newTransactions.size(), 2);
    const Transaction& refund = flipped.newTransactions[0];
    EXPECT_EQ(refund.amount, "-4.50"_dec);
    EXPECT_EQ(refund.kind, TxKind::expense);
    EXPECT_EQ(flipped.newTransactions[1].kind, TxKind::deposit);
    // The same lines: hash, guess and ids of the kept preview.
    EXPECT_EQ(refund.importHash, plain.newTransactions[0].importHash);
    EXPECT_EQ(refund.category, plain.newTransactions[0].category);
    EXPECT_EQ(refund.id, plain.newTransactions[0].id);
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
    ASSERT_TRUE(model.loadFile(purchases("march.csv", 3)));
    const auto first = [&] { return model.preview()->newTransactions.first().id; };
    const QUuid id = first();
    EXPECT_EQ(first(), id);
    model.setFlip(true);
    model.setFlip(false);
    EXPECT_EQ(first(), id);

    model.pickColumn(5, 0); // category already "—": no change
    EXPECT_EQ(first(), id);
    model.pickColumn(5, 2);
    const QUuid afterColumn = first();
    EXPECT_NE(afterColumn, id);

    model.account()->pick(1);
    const QUuid afterAccount = first();
    EXPECT_NE(afterAccount, afterColumn);

    add("Elsewhere", "-1"_dec);
    const QUuid afterBook = first();
    EXPECT_NE(afterBook, afterAccount);

    ASSERT_TRUE(model.loadFile(tmp.filePath("march.csv")));
    EXPECT_NE(first(), afterBook);
}

TEST_F(ImportSheet, NoOpenAccountNoPreview) {
    archive(checking());
    archive(savings());
    ImportModel model;
    open(model);
    ASSERT_TRUE(model.loadFile(purchases("march.csv", 2)));
    EXPECT_TRUE(model.loaded());
    EXPECT_FALSE(model.account()->id());
    EXPECT_FALSE(model.hasPreview());
    EXPECT_EQ(model.saveTitle(), "Import 0");
    EXPECT_FALSE(model.save());
    EXPECT_TRUE(store->book().transactions.isEmpty());
}
