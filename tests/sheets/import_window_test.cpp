// The bill, royalty and import sheets in the real main window: the bank
// file chosen through Qt's own open dialog (no platform theme offscreen),
// imported, imported again and the dialog cancelled; a bill paid and a
// royalty logged from the keyboard; the import sheet in the smallest
// window.
#include "sheets/importview.h"
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10, 0, 5);
}

class SheetsIIWindow : public ::testing::Test {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    static RootState* nav(const ShellHarness& shell) {
        return qobject_cast<RootState*>(shell.nav());
    }
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    static QQuickItem* control(const ShellHarness& shell, const char* row) {
        QQuickItem* item = shell.find(QString::fromLatin1(row));
        return item ? item->property("control").value<QQuickItem*>() : nullptr;
    }
    static bool saveEnabled(const ShellHarness& shell) {
        QQuickItem* save = shell.find("saveButton");
        return save && save->isEnabled();
    }
    // Writes a bank file of `lines` purchases into the folder.
    static QString bankFile(const QString& folder, int lines) {
        const QString path = QDir(folder).filePath(QStringLiteral("march.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Description,Amount\n");
        for (int i = 1; i <= lines; ++i)
            f.write("2026-03-" + QByteArray::number(i).rightJustified(2, '0') + ",Shop " +
                    QByteArray::number(i) + ",-" + QByteArray::number(i) + ".25\n");
        return path;
    }
    // Opens the import sheet and answers its open dialog: accepts `path`
    // (the folder and the file set before the dialog opens, as a user who
    // picks it would), or cancels when it is empty.
    static void chooseFile(const ShellHarness& shell, const QString& path) {
        QQuickItem* view = shell.find("importView");
        ASSERT_TRUE(view);
        QObject* dialog = view->findChild<QObject*>("openFileDialog");
        ASSERT_TRUE(dialog);
        auto* chooser = shell.find("openChooser", false)->property("chooser").value<QObject*>();
        ASSERT_TRUE(chooser);
        if (!path.isEmpty()) {
            chooser->setProperty("folder", QFileInfo(path).absolutePath());
            dialog->setProperty("currentFolder",
                                QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
        }
        shell.click(shell.find("chooseKey"));
        shell.settle();
        ASSERT_TRUE(dialog->property("visible").toBool());
        EXPECT_EQ(dialog->property("nameFilters").toStringList(),
                  QStringList{"Bank CSV files (*.csv *.CSV *.txt *.TXT)"});
        QMetaObject::invokeMethod(dialog, path.isEmpty() ? "reject" : "accept");
        shell.settle();
        EXPECT_FALSE(dialog->property("visible").toBool());
        // The file is read off the UI thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model(shell)->busy(); }, 60'000));
        shell.settle();
    }
    static ImportModel* model(const ShellHarness& shell) {
        return shell.window()->findChild<ImportModel*>();
    }
};

} // namespace

TEST_F(SheetsIIWindow, ImportThroughTheOpenDialogOnceThenNothingNew) {
    ShellHarness shell({});
    const QString path = bankFile(shell.folder.path(), 12);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    shell.click(shell.find("importKey"));
    ASSERT_EQ(text(shell.find("sheetName")), "IMPORT FROM YOUR BANK");
    EXPECT_EQ(text(shell.find("fileName")), "No file chosen");
    // The keyboard starts on the file key, and its ring shows where.
    QQuickItem* chooseKey = shell.find("chooseKey");
    ASSERT_TRUE(chooseKey);
    EXPECT_TRUE(chooseKey->hasActiveFocus());
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : chooseKey->findChildren<QQuickItem*>())
        if (QByteArray(child->metaObject()->className()).startsWith("VQFocusRing")) ring = child;
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(text(shell.find("saveButton")), "Import 0");
    EXPECT_FALSE(saveEnabled(shell));

    // Cancelling the dialog changes nothing.
    chooseFile(shell, QString());
    EXPECT_EQ(text(shell.find("fileName")), "No file chosen");
    EXPECT_FALSE(shell.find("columnsHeading"));

    chooseFile(shell, path);
    EXPECT_EQ(text(shell.find("fileName")), "march.csv");
    ASSERT_TRUE(shell.find("previewHeading"));
    EXPECT_EQ(text(shell.find("previewHeading")),
              QStringLiteral("Preview \u00B7 12 new \u00B7 0 already in \u00B7 0 unreadable"));
    EXPECT_EQ(text(shell.find("saveButton")), "Import 12");
    // Two presses before the sheet has gone, one import.
    QQuickItem* save = shell.find("saveButton");
    ASSERT_TRUE(save);
    QMetaObject::invokeMethod(save, "clicked");
    QMetaObject::invokeMethod(save, "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nav(shell)->sheetOpen(); }, 60'000));
    EXPECT_EQ(shell.store->book().transactions.size(), 12);
    EXPECT_EQ(shell.store->status(), "Imported 12 transactions from march.csv.");

    // Again: every line is already in.
    shell.click(shell.find("importKey"));
    chooseFile(shell, path);
    EXPECT_EQ(text(shell.find("saveButton")), "Import 0");
    EXPECT_FALSE(saveEnabled(shell));
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().transactions.size(), 12);
}

// The sheet is 680 high; in a window of 600 its form scrolls and its
// buttons stay inside the window.
TEST_F(SheetsIIWindow, TheImportSheetFitsTheSmallestWindow) {
    ShellHarness::Options options;
    options.size = QSize(900, 600);
    ShellHarness shell(options);
    const QString path = bankFile(shell.folder.path(), 12);
    nav(shell)->open(TLSheet::importCSV());
    shell.settle();
    chooseFile(shell, path);
    QQuickItem* save = shell.find("saveButton");
    ASSERT_TRUE(save);
    EXPECT_EQ(shell.window()->height(), 600);
    const QRectF box = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), 600);
    QQuickItem* scroll = shell.find("sheetScroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->property("interactive").toBool());
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
    shell.click(save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nav(shell)->sheetOpen(); }, 60'000));
    EXPECT_EQ(shell.store->book().transactions.size(), 12);
}

// A bank file of about `megabytes` of distinct purchases, written a block
// at a time.
QString largeBankFile(const QString& folder, int megabytes) {
    const QString path = QDir(folder).filePath(QStringLiteral("large.csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Description,Amount\n");
    QByteArray block;
    for (int i = 0; f.size() < qint64(megabytes) << 20; ++i) {
        block += "03/" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "/2026,Shop " +
                 QByteArray::number(i) + ",-" + QByteArray::number(1 + i % 97) + ".25\n";
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    return path;
}

// While a large file is read and sorted the sheet shows a bar that moves,
// and the window goes on drawing; when the work is done the bar goes and
// the preview comes.
TEST_F(SheetsIIWindow, ALargeFileShowsItsProgressAndTheWindowGoesOn) {
    ShellHarness shell({});
    const QString path = largeBankFile(shell.folder.path(), 24);
    nav(shell)->open(TLSheet::importCSV());
    shell.settle();
    ImportModel* importer = model(shell);
    ASSERT_TRUE(importer);
    QQuickItem* bar = shell.find("importProgress", false);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    int frames = 0;
    QObject::connect(shell.window(), &QQuickWindow::frameSwapped, shell.window(),
                     [&] { ++frames; });

    importer->loadFile(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return importer->busy() && bar->isVisible() && bar->property("value").toReal() > 0; },
        60'000));
    const double first = bar->property("value").toReal();
    const int framesThen = frames;
    // Later, still at work: the bar has moved on and been drawn.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return importer->busy() && bar->property("value").toReal() > first &&
                   frames > framesThen;
        },
        60'000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !importer->busy(); }, 60'000));
    shell.settle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(text(shell.find("fileName")), "large.csv");
    ASSERT_TRUE(shell.find("previewHeading"));
    EXPECT_TRUE(text(shell.find("previewHeading")).startsWith("Preview \u00B7 "));
    EXPECT_TRUE(saveEnabled(shell));
}

// Closing the sheet while the file is read, or while the import is made,
// stops the work: the book and the money file stay as they were, then and
// later.
TEST_F(SheetsIIWindow, ClosingTheSheetStopsTheWorkAndWritesNothing) {
    ShellHarness shell({});
    const QString path = largeBankFile(shell.folder.path(), 16);
    const QString moneyFile = QDir(shell.store->dir()).filePath(QStringLiteral("tillora.json"));
    const auto bytes = [&]() -> std::optional<QByteArray> {
        QFile f(moneyFile);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll();
    };
    const std::optional<QByteArray> saved = bytes();

    for (const bool importing : {false, true}) {
        SCOPED_TRACE(importing ? "while importing" : "while reading");
        nav(shell)->open(TLSheet::importCSV());
        shell.settle();
        QPointer<ImportModel> importer = model(shell);
        ASSERT_TRUE(importer);
        importer->loadFile(path);
        if (importing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return importer->canSave(); }, 60'000));
            shell.click(shell.find("saveButton"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return importer->working(); }, 60'000));

        // The sheet goes at once; its view a turn later, but its work
        // stopped as the sheet went.
        QMetaObject::invokeMethod(shell.find("cancelButton"), "clicked");
        EXPECT_FALSE(nav(shell)->sheetOpen());
        ASSERT_TRUE(importer);
        EXPECT_FALSE(importer->busy());
        // The view goes, and with it the model; its work ended first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return importer.isNull(); }, 60'000));
        EXPECT_TRUE(shell.store->book().transactions.isEmpty());
        EXPECT_EQ(bytes(), saved);
    }
}

TEST_F(SheetsIIWindow, ABillPaidAndARoyaltyLoggedOnce) {
    ShellHarness shell({});
    const QUuid account = shell.store->book().accounts[0].id;
    const Bill bill{.name = "Rent", .amount = "1200"_dec, .due = pinnedNow(), .accountID = account};
    const Royalty royalty{.payer = "PRO",
                          .expectedAmount = "250"_dec,
                          .expectedDate = pinnedNow(),
                          .accountID = account};
    shell.store->saveBill(bill);
    shell.store->saveRoyalty(royalty);

    nav(shell)->open(TLSheet::payBill(bill));
    shell.settle();
    ASSERT_EQ(text(shell.find("sheetName")), "PAY RENT");
    EXPECT_EQ(text(shell.find("saveButton")), "Mark paid");
    QQuickItem* markPaid = shell.find("saveButton");
    ASSERT_TRUE(markPaid);
    QMetaObject::invokeMethod(markPaid, "clicked");
    QMetaObject::invokeMethod(markPaid, "clicked");
    shell.settle();
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().transactions.size(), 1);
    EXPECT_EQ(shell.store->status(), "Paid Rent: $1,200.00.");

    nav(shell)->open(TLSheet::receiveRoyalty(royalty));
    shell.settle();
    ASSERT_EQ(text(shell.find("sheetName")), "ROYALTY FROM PRO");
    QQuickItem* logIt = shell.find("saveButton");
    ASSERT_TRUE(logIt);
    EXPECT_EQ(text(logIt), "Log it");
    QMetaObject::invokeMethod(logIt, "clicked");
    QMetaObject::invokeMethod(logIt, "clicked");
    shell.settle();
    EXPECT_EQ(shell.store->book().transactions.size(), 2);
    EXPECT_EQ(shell.store->status(), "Logged $250.00 from PRO.");
}

TEST_F(SheetsIIWindow, TheBillEditorsStepperAndWebsiteKey) {
    ShellHarness shell({});
    Bill bill{.name = "Power", .amount = "80"_dec, .due = pinnedNow()};
    bill.remindDays = 1;
    bill.website = "power.example/pay";
    shell.store->saveBill(bill);
    nav(shell)->open(TLSheet::editBill(bill));
    shell.settle();
    QQuickItem* remind = shell.find("remindField");
    ASSERT_TRUE(remind);
    EXPECT_EQ(remind->property("label").toString(), "Remind me 1 day before (and on the day)");
    shell.click(shell.find("stepUp"));
    EXPECT_EQ(remind->property("label").toString(), "Remind me 2 days before (and on the day)");
    shell.click(shell.find("saveButton"));
    EXPECT_EQ(shell.store->book().bills[0].remindDays, 2);
    EXPECT_EQ(shell.store->status(), "Saved bill Power.");

    nav(shell)->open(TLSheet::payBill(shell.store->book().bills[0]));
    shell.settle();
    EXPECT_EQ(text(shell.find("websiteKey")), "Open power.example/pay to pay");
}
