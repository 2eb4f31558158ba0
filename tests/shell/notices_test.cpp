// What the window tells the user about the money file: an unreadable one
// that was set aside (once), another copy that took the book over (once, and
// on the status line for good), and a save that failed (until one succeeds).
#include "tests/shell/shell_harness.h"
#include "tests/support/decimal.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A start over a money file that does not read.
ShellHarness::Options overADamagedFile() {
    ShellHarness::Options options;
    options.beforeStore = [](const QString& appFolder) {
        QFile file(appFolder + "/tillora.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ this is not a money file");
    };
    return options;
}

} // namespace

TEST(Notices, AnUnreadableMoneyFileIsReportedOnceWithWhereItIsNow) {
    ShellHarness shell(overADamagedFile());
    const QString movedTo = shell.store->setAsidePath();
    ASSERT_FALSE(movedTo.isEmpty());
    ASSERT_TRUE(QFile::exists(movedTo));

    QQuickItem* text = shell.find("setAsideText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->property("text").toString().contains(movedTo));

    shell.click(shell.findText("OK"));
    EXPECT_FALSE(shell.find("setAsideText"));
    // Said once: a rebuilt window does not say it again.
    shell.chooseMenuItem("Theme", "Rose Gold");
    EXPECT_FALSE(shell.find("setAsideText"));
}

// The notice has the keyboard from the start: Return or Escape closes it,
// and no key reaches the window behind it.
TEST(Notices, TheSetAsideNoticeTakesTheKeysAndReturnOrEscapeClosesIt) {
    for (const int closeKey : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(closeKey);
        ShellHarness shell(overADamagedFile());
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        QQuickItem* text = shell.find("setAsideText");
        ASSERT_TRUE(text);
        QQuickItem* notice = text->parentItem();
        while (notice && !notice->inherits("QQuickPopupItem"))
            notice = notice->parentItem();
        ASSERT_TRUE(notice);
        const auto keysInside = [&] {
            QQuickItem* focused = shell.window()->activeFocusItem();
            return focused && (focused == notice || notice->isAncestorOf(focused));
        };
        EXPECT_TRUE(keysInside());
        for (int i = 0; i < 3; ++i) {
            shell.key(Qt::Key_Tab);
            EXPECT_TRUE(keysInside());
        }
        shell.key(Qt::Key_Down);
        EXPECT_TRUE(shell.find("setAsideText")) << "still shown";
        EXPECT_FALSE(shell.nav()->property("sheetOpen").toBool());

        shell.key(closeKey);
        EXPECT_FALSE(shell.find("setAsideText"));
        EXPECT_FALSE(shell.nav()->property("sheetOpen").toBool());
    }
}

TEST(Notices, AReadableBookSaysNothing) {
    ShellHarness shell({});
    EXPECT_FALSE(shell.find("setAsideText"));
    EXPECT_FALSE(shell.find("statusLine"));
}

TEST(Notices, AFailedSaveStaysOnTheStatusLineUntilASaveSucceeds) {
    ShellHarness shell({});
    const QString moneyFile = QDir(shell.store->dir()).filePath("tillora.json");
    // Nothing can be renamed over a folder that holds something, whoever
    // runs the test.
    QFile::remove(moneyFile);
    ASSERT_TRUE(QDir().mkpath(moneyFile + "/in the way"));

    Transaction tx;
    tx.date = QDateTime::currentDateTimeUtc();
    tx.accountID = shell.store->activeAccounts().first().id;
    tx.amount = "-12"_dec;
    shell.store->add(tx);
    shell.store->setStatus("Spent $12.00");
    shell.settle();
    QQuickItem* line = shell.find("statusLine");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->property("text").toString().startsWith("Could not save the money file: "))
        << line->property("text").toString().toStdString();
    EXPECT_GT(line->property("text").toString().size(),
              QStringLiteral("Could not save the money file: ").size());

    ASSERT_TRUE(QDir(moneyFile).removeRecursively());
    shell.store->add(tx);
    shell.settle();
    EXPECT_EQ(shell.find("statusLine")->property("text").toString(), "Spent $12.00");
    EXPECT_TRUE(QFile::exists(moneyFile));
}

// Another copy took the lock over while this window ran: the window says so
// at once and keeps saying it on the status line;
// nothing this window changes is written any more.
TEST(Notices, AnotherCopyThatTookTheBookOverIsReportedOnceAndOnTheStatusLine) {
    FakeSingleWriter writer(SingleWriter::Claim::Held);
    ShellHarness::Options options;
    options.writer = &writer;
    ShellHarness shell(options);
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    EXPECT_FALSE(shell.find("otherCopyText"));
    const QString moneyFile = QDir(shell.store->dir()).filePath("tillora.json");
    Transaction tx;
    tx.date = QDateTime::currentDateTimeUtc();
    tx.accountID = shell.store->activeAccounts().first().id;
    tx.amount = "-12"_dec;
    shell.store->add(tx);
    const QByteArray saved = [&] {
        QFile file(moneyFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());

    writer.answer = SingleWriter::Claim::HeldElsewhere;
    shell.store->add(tx);
    shell.settle();
    QQuickItem* text = shell.find("otherCopyText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->property("text").toString().startsWith(
        "Another copy of Tillora has taken over your money book"));
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(shell.find("otherCopyText"));

    writer.answer = SingleWriter::Claim::Held;
    shell.store->add(tx);
    shell.settle();
    EXPECT_FALSE(shell.find("otherCopyText")) << "said twice";
    QQuickItem* line = shell.find("statusLine");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->property("text").toString(),
              "Could not save the money file: Another copy of Tillora has the money book now; "
              "the changes made in this window are not saved.");
    QFile file(moneyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}
