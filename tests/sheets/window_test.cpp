// The sheets in the real main window, driven as the user would: the
// header's keys, typing, Return and Escape, the pickers and the day grid.
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Wednesday 11 March 2026, 10:00:05 in New York.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10, 0, 5);
}

// Each test runs with a fixed clock that stands at pinnedNow in the New York zone, so every
// default date and every expected date below comes from that one instant; for example, addExpense
// dates its expense two days earlier, on 9 March 2026.
class SheetsWindow : public ::testing::Test {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    // Declared after clock because members are built in declaration order; pin is given clock, so
    // clock must already exist when pin is built, and pin is destroyed before it.
    ScopedClock pin{clock};

    static RootState* nav(const ShellHarness& shell) {
        // qobject_cast gives null if the harness's navigation object is not a RootState; the tests
        // use the result to open sheets and to ask whether one is open.
        return qobject_cast<RootState*>(shell.nav());
    }
    static QString text(QQuickItem* item) {
        // A missing item reads as the marker "<missing>", so an equality check fails with a
        // readable value instead of dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The control of a row of the open sheet.
    static QQuickItem* control(const ShellHarness& shell, const char* row) {
        // Rows are found by object name, and each row hands out its input through its control
        // property, so a missing row gives null rather than a crash.
        QQuickItem* item = shell.find(QString::fromLatin1(row));
        return item ? item->property("control").value<QQuickItem*>() : nullptr;
    }
    static int pickerIndex(const ShellHarness& shell, const char* row) {
        QQuickItem* picker = control(shell, row);
        // -2 stands for a missing picker and differs from -1, which the tests expect from a picker
        // that has no row chosen.
        return picker ? picker->property("currentIndex").toInt() : -2;
    }
    static QString pickerText(const ShellHarness& shell, const char* row) {
        QQuickItem* picker = control(shell, row);
        // Picker text comes from currentText, so a picker with nothing chosen reads as an empty
        // string, while a missing one reads as the marker.
        return picker ? picker->property("currentText").toString() : QStringLiteral("<missing>");
    }
    // Whether the pop-up of a row's control (the picker's menu, the day
    // grid) is open.
    static bool popupOpen(const ShellHarness& shell, const char* row, const char* popup) {
        QQuickItem* item = control(shell, row);
        // The pop-up is looked up by object name among the control's children, such as pickerMenu
        // or dayGrid; a pop-up that is not found counts as closed.
        QObject* p = item ? item->findChild<QObject*>(QString::fromLatin1(popup)) : nullptr;
        return p && p->property("visible").toBool();
    }
    static bool saveEnabled(const ShellHarness& shell) {
        QQuickItem* save = shell.find("saveButton");
        // False both when the button is disabled and when the open sheet has no saveButton.
        return save && save->isEnabled();
    }
    static QByteArray moneyFile(const ShellHarness& shell) {
        // The raw bytes of the store's file let a test show that nothing was written; a file that
        // cannot be opened reads as empty, so two reads of a missing file compare equal.
        QFile f(shell.store->dir() + QStringLiteral("/tillora.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Adds a Groceries expense of -12.50, dated two days before the pinned now, to the account at
// index account; the default book has two accounts, so only 0 and 1 exist.
void addExpense(Store& store, const char* payee, int account = 0) {
    store.add(Transaction{.date = Cal::addDays(pinnedNow(), -2),
                          .accountID = store.book().accounts[account].id,
                          .amount = "-12.50"_dec,
                          .payee = QString::fromLatin1(payee),
                          .category = "Groceries"});
}

} // namespace

TEST_F(SheetsWindow, MoneyOutTypedAndSavedFromTheKeyboard) {
    ShellHarness shell({});
    shell.click(shell.find("moneyOutKey"));
    ASSERT_EQ(text(shell.find("sheetName")), "MONEY OUT");
    // A new transaction has no extra button; the editor of an existing one shows Delete there.
    EXPECT_FALSE(shell.find("extraButton"));
    // The amount has the keyboard.
    EXPECT_TRUE(control(shell, "amountField")->hasActiveFocus());
    // This goes into the amount without a click because that field has the keyboard when the sheet
    // opens.
    shell.type("45.50");

    // Return in the payee guesses the category and saves nothing.
    shell.click(control(shell, "payeeField"));
    shell.type("Safeway");
    // Here Return fills the category from the payee but does not save, even though amount and
    // payee are both set.
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_TRUE(shell.store->book().transactions.isEmpty());
    EXPECT_EQ(pickerText(shell, "categoryField"), "Groceries");

    // Return anywhere else saves, now that it can.
    shell.click(control(shell, "noteField"));
    shell.type("weekly");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    ASSERT_EQ(shell.store->book().transactions.size(), 1);
    const Transaction& t = shell.store->book().transactions[0];
    // The amount typed as 45.50 is stored as negative because the sheet is Money out.
    EXPECT_EQ(t.amount, "-45.50"_dec);
    EXPECT_EQ(t.payee, "Safeway");
    EXPECT_EQ(t.category, "Groceries");
    EXPECT_EQ(t.note, "weekly");
    EXPECT_EQ(t.accountID, shell.store->book().accounts[0].id);
    // No date was touched, so the saved date is the pinned now, down to the second.
    EXPECT_EQ(t.date, pinnedNow());
    EXPECT_EQ(shell.store->status(), QStringLiteral("Spent $45.50 \u00B7 Safeway."));
}

TEST_F(SheetsWindow, ReturnWaitsForASaveableSheetAndEscapeChangesNothing) {
    ShellHarness shell({});
    // Taken before the sheet opens, so that after Escape the file can be shown to be byte for byte
    // unchanged.
    const QByteArray before = moneyFile(shell);
    shell.click(shell.find("moneyInKey"));
    // With no amount and no payee, Save is disabled and Return leaves the sheet open.
    EXPECT_FALSE(saveEnabled(shell));
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(nav(shell)->sheetOpen());
    shell.type("10");
    shell.key(Qt::Key_Return); // still no payee
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_FALSE(saveEnabled(shell));

    // The Type switches the titles; the typed amount stays.
    shell.click(shell.find("segment_1"));
    EXPECT_EQ(text(shell.find("sheetName")), "MONEY OUT");
    EXPECT_EQ(shell.find("payeeField")->property("label").toString(), "To (who you paid)");
    EXPECT_EQ(text(control(shell, "amountField")), "10");

    // Any payee at all, even one letter, is enough to make the sheet saveable.
    shell.click(control(shell, "payeeField"));
    shell.type("x");
    EXPECT_TRUE(saveEnabled(shell));
    // Escape closes even a saveable sheet, adding no transaction, setting no status and leaving
    // the file as it was.
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_TRUE(shell.store->book().transactions.isEmpty());
    EXPECT_EQ(shell.store->status(), "");
    EXPECT_EQ(moneyFile(shell), before);
}

TEST_F(SheetsWindow, ADoublePressOfSaveSavesOnce) {
    ShellHarness shell({});
    shell.click(shell.find("moneyInKey"));
    shell.type("7");
    shell.click(control(shell, "payeeField"));
    shell.type("Gig");
    QQuickItem* save = shell.find("saveButton");
    ASSERT_TRUE(save);
    // The centre is mapped into scene coordinates because the QTest mouse call takes a position in
    // the window.
    const QPointF centre = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
    // A real double-click sends two presses before the sheet can close; the book must still gain
    // just one transaction.
    QTest::mouseDClick(shell.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    shell.settle();
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().transactions.size(), 1);
}

TEST_F(SheetsWindow, ATransferWithOneOpenAccountHasNoDestination) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        // The second account of the default book is closed, so Main checking is the only open
        // account left.
        Account savings = store.book().accounts[1];
        savings.archived = true;
        store.saveAccount(savings);
    };
    ShellHarness shell(o);
    shell.click(shell.find("transferKey"));
    ASSERT_EQ(text(shell.find("sheetName")), "MOVE MONEY BETWEEN ACCOUNTS");
    EXPECT_EQ(text(shell.find("saveButton")), "Transfer");
    EXPECT_EQ(text(shell.find("transferNote")),
              "Transfers don't count as income or spending \u2014 they just move money from one "
              "account to the other.");
    EXPECT_EQ(pickerText(shell, "fromField"), "Main checking");
    // With no other open account, the destination picker has no row chosen and shows nothing, so
    // Save stays off even after an amount is typed.
    EXPECT_EQ(pickerIndex(shell, "toField"), -1);
    EXPECT_EQ(pickerText(shell, "toField"), "");
    shell.type("40");
    EXPECT_FALSE(saveEnabled(shell));
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_TRUE(shell.store->book().transactions.isEmpty());
}

TEST_F(SheetsWindow, ATransferMovesMoneyWithReturn) {
    ShellHarness shell({});
    shell.click(shell.find("transferKey"));
    EXPECT_EQ(pickerText(shell, "toField"), "Savings");
    shell.type("40");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    // With both accounts open, a transfer of 40 adds two transactions to the book.
    EXPECT_EQ(shell.store->book().transactions.size(), 2);
    EXPECT_EQ(shell.store->status(), "Moved $40.00.");
}

TEST_F(SheetsWindow, AClosedAccountIsKeptWhenThePickerIsLeftAlone) {
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        // The expense is added while checking is still open; closing checking afterwards leaves a
        // transaction that points at a closed account.
        addExpense(store, "Old card");
        Account checking = store.book().accounts[0];
        checking.archived = true;
        store.saveAccount(checking);
    };
    ShellHarness shell(o);
    const Transaction t = shell.store->book().transactions[0];
    nav(shell)->open(TLSheet::editTx(t));
    shell.settle();
    ASSERT_EQ(text(shell.find("sheetName")), "CHANGE TRANSACTION");
    EXPECT_EQ(text(shell.find("extraButton")), "Delete");
    // The closed account is not among the picker's rows, so the picker shows no choice.
    EXPECT_EQ(pickerIndex(shell, "accountField"), -1);
    EXPECT_EQ(text(control(shell, "amountField")), "12.50");
    // Backspace then 0 turns 12.50 back into 12.50, which edits the sheet without changing the
    // amount.
    shell.key(Qt::Key_Backspace);
    shell.type("0");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    ASSERT_EQ(shell.store->book().transactions.size(), 1);
    // Although the picker had no row, the saved transaction keeps its closed account.
    EXPECT_EQ(shell.store->book().transactions[0].accountID, t.accountID);
    EXPECT_EQ(shell.store->book().transactions[0].amount, "-12.50"_dec);
}

TEST_F(SheetsWindow, APickersMenuTakesEscapeBeforeTheSheet) {
    ShellHarness shell({});
    shell.click(shell.find("moneyOutKey"));
    shell.click(control(shell, "categoryField"));
    ASSERT_TRUE(popupOpen(shell, "categoryField", "pickerMenu"));
    // Choosing a row both sets the picker and closes its menu.
    shell.click(shell.findText("Dining out"));
    EXPECT_EQ(pickerText(shell, "categoryField"), "Dining out");
    EXPECT_FALSE(popupOpen(shell, "categoryField", "pickerMenu"));

    shell.click(control(shell, "accountField"));
    ASSERT_TRUE(popupOpen(shell, "accountField", "pickerMenu"));
    // The first Escape goes to the open menu and closes only that; the second one reaches the
    // sheet and closes it.
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen(shell, "accountField", "pickerMenu"));
    EXPECT_TRUE(nav(shell)->sheetOpen());
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(nav(shell)->sheetOpen());
}

TEST_F(SheetsWindow, APickThatChangesTheRowsClosesTheMenuAndHolds) {
    ShellHarness shell({});
    shell.click(shell.find("moneyInKey"));
    // Money out keeps "Other income" as the extra last row; picking another
    // category takes that row away while the menu is still answering.
    shell.click(shell.find("segment_1"));
    // After the switch to Money out, the category still holds Other income, which stays as an
    // extra last row of the list.
    EXPECT_EQ(pickerText(shell, "categoryField"), "Other income");
    shell.click(control(shell, "categoryField"));
    ASSERT_TRUE(popupOpen(shell, "categoryField", "pickerMenu"));
    // Picking Groceries takes the Other income row out of the model while the menu is still
    // handling the click; the menu must close and the pick must stay.
    shell.click(shell.findText("Groceries"));
    EXPECT_FALSE(popupOpen(shell, "categoryField", "pickerMenu"));
    EXPECT_EQ(pickerText(shell, "categoryField"), "Groceries");
    QQuickItem* picker = control(shell, "categoryField");
    EXPECT_FALSE(picker->property("model").toStringList().contains("Other income"));

    // The changed model does not break the picker: it opens again, and Escape closes only the
    // menu, leaving Groceries chosen.
    shell.click(picker);
    ASSERT_TRUE(popupOpen(shell, "categoryField", "pickerMenu"));
    shell.key(Qt::Key_Escape);
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(pickerText(shell, "categoryField"), "Groceries");
}

TEST_F(SheetsWindow, TheDayGridPicksADayAndKeepsTheTime) {
    ShellHarness shell({});
    shell.click(shell.find("moneyOutKey"));
    QQuickItem* face = control(shell, "dateField");
    ASSERT_TRUE(face);
    // By default the field shows today's date in the en_US short form, month/day/year.
    EXPECT_EQ(text(face), "3/11/2026");
    QQuickItem* calendar = face->findChild<QQuickItem*>("calendarButton");
    shell.click(calendar);
    ASSERT_TRUE(popupOpen(shell, "dateField", "dayGrid"));
    EXPECT_EQ(text(shell.find("monthTitle")), "March 2026");
    // In March 2026 the first cell, day_0, is 1 March, as the field then shows 3/1/2026; a click
    // picks the day and closes the grid.
    shell.click(shell.find("day_0"));
    EXPECT_FALSE(popupOpen(shell, "dateField", "dayGrid"));
    EXPECT_EQ(text(face), "3/1/2026");

    // From the keyboard: Down in the field opens the grid; a day back, a
    // month on, and Return.
    shell.key(Qt::Key_Down);
    ASSERT_TRUE(popupOpen(shell, "dateField", "dayGrid"));
    // Left goes from 1 March to 28 February (2026 is not a leap year), and PageDown moves a month
    // on to 28 March, so the grid shows March 2026 and Return takes 3/28/2026.
    shell.key(Qt::Key_Left);
    shell.key(Qt::Key_PageDown);
    EXPECT_EQ(text(shell.find("monthTitle")), "March 2026");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(popupOpen(shell, "dateField", "dayGrid"));
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(text(face), "3/28/2026");

    // A year at a time, with Shift or Ctrl and Page Up or Down, or with the
    // outer keys; Escape closes the grid alone.
    shell.key(Qt::Key_Down);
    // The grid opens on the month of the field's day, March 2026; Shift+PageUp goes back to March
    // 2025 and Ctrl+PageUp to March 2024, then laterYear and laterMonth lead to April 2025 and
    // earlierYear to April 2024.
    shell.key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(text(shell.find("monthTitle")), "March 2025");
    shell.key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(text(shell.find("monthTitle")), "March 2024");
    shell.click(shell.find("laterYear"));
    shell.click(shell.find("laterMonth"));
    EXPECT_EQ(text(shell.find("monthTitle")), "April 2025");
    shell.click(shell.find("earlierYear"));
    EXPECT_EQ(text(shell.find("monthTitle")), "April 2024");
    // Only browsing took place, so Escape closes the grid and the field keeps 3/28/2026.
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(popupOpen(shell, "dateField", "dayGrid"));
    EXPECT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(text(face), "3/28/2026");

    shell.click(control(shell, "amountField"));
    shell.type("3");
    shell.click(control(shell, "payeeField"));
    shell.type("Cafe");
    shell.click(shell.find("saveButton"));
    ASSERT_EQ(shell.store->book().transactions.size(), 1);
    // Picking a day changes only the date, so the saved value is 28 March at the pinned 10:00:05.
    EXPECT_EQ(shell.store->book().transactions[0].date, newYorkTime(2026, 3, 28, 10, 0, 5));
}

// A date is typed as the user writes it and read when the typing ends; a
// text that does not read says so, keeps Return from saving, and leaves the
// day as it was.
TEST_F(SheetsWindow, ADateIsTypedInTheUsersShortForm) {
    ShellHarness shell({});
    shell.click(shell.find("moneyOutKey"));
    shell.click(control(shell, "amountField"));
    shell.type("3");
    shell.click(control(shell, "payeeField"));
    shell.type("Cafe");
    QQuickItem* face = control(shell, "dateField");
    QQuickItem* entry = face->findChild<QQuickItem*>("dayEntry");
    QQuickItem* note = face->findChild<QQuickItem*>("dayNote");
    ASSERT_TRUE(entry && note);

    shell.click(entry);
    // Ctrl+A selects the field's text so that the typing that follows replaces it.
    shell.key(Qt::Key_A, Qt::ControlModifier);
    // February has no 30th, so this text cannot be read as a date.
    shell.type("2/30/1901");
    EXPECT_FALSE(note->isVisible()) << "nothing is read while typing";
    // The sheet could save, yet Return is used to read the field; the text is refused and the
    // sheet stays open.
    shell.key(Qt::Key_Return);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(text(note), "Not a date. Type it like 3/11/2026.");
    EXPECT_TRUE(nav(shell)->sheetOpen()) << "Return stays in the field";
    EXPECT_EQ(text(face), "2/30/1901");

    // Put right, the day is taken at Return, which saves it.
    for (int i = 0; i < 7; ++i)
        shell.key(Qt::Key_Backspace);
    // Any key pressed in the field hides the note.
    EXPECT_FALSE(note->isVisible());
    shell.type("28/1901");
    EXPECT_EQ(text(face), "2/28/1901");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    ASSERT_EQ(shell.store->book().transactions.size(), 1);
    // 1901 lies within 1900 to 2100, so the day is taken and keeps the time of the pinned now.
    EXPECT_EQ(shell.store->book().transactions[0].date, newYorkTime(1901, 2, 28, 10, 0, 5));

    // A text that does not read, then leaving the field: the day stays,
    // and the text stays with its note to be put right.
    shell.click(shell.find("moneyOutKey"));
    // The second Money out opens a new sheet, so its face and entry are looked up again rather
    // than reused from the closed sheet.
    face = control(shell, "dateField");
    entry = face->findChild<QQuickItem*>("dayEntry");
    shell.click(entry);
    shell.key(Qt::Key_A, Qt::ControlModifier);
    shell.type("someday");
    shell.key(Qt::Key_Tab);
    EXPECT_FALSE(entry->hasActiveFocus());
    EXPECT_EQ(text(face), "someday");
    EXPECT_EQ(text(face->findChild<QQuickItem*>("dayNote")), "Not a date. Type it like 3/11/2026.");
    // The day behind the field is still today's default, shown in the choice's own form "Mar 11,
    // 2026", while the field keeps the refused text.
    EXPECT_EQ(
        shell.find("dateField")->property("choice").value<QObject*>()->property("text").toString(),
        "Mar 11, 2026");
}

TEST_F(SheetsWindow, TheAccountEditorOffersDeleteOnlyForAnUnusedAccount) {
    ShellHarness::Options o;
    o.seed = [](Store& store) { addExpense(store, "Used", 0); };
    ShellHarness shell(o);

    // A new account shows no Delete, no closed switch and no note about transactions, and its kind
    // starts as Checking.
    nav(shell)->open(TLSheet::newAccount());
    shell.settle();
    ASSERT_EQ(text(shell.find("sheetName")), "NEW ACCOUNT");
    EXPECT_FALSE(shell.find("extraButton"));
    EXPECT_FALSE(shell.find("closedField"));
    EXPECT_FALSE(shell.find("transactionsNote"));
    EXPECT_EQ(pickerText(shell, "kindField"), "Checking");
    shell.type("Visa");
    shell.click(control(shell, "openingField"));
    // A negative opening balance is accepted and stored as typed.
    shell.type("-450");
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    // The two accounts of the default book plus the new one make three.
    ASSERT_EQ(shell.store->book().accounts.size(), 3);
    EXPECT_EQ(shell.store->book().accounts[2].opening, "-450"_dec);

    // Account 0 holds the seeded expense, so it can be closed but cannot be deleted.
    nav(shell)->open(TLSheet::editAccount(shell.store->book().accounts[0]));
    shell.settle();
    EXPECT_FALSE(shell.find("extraButton"));
    EXPECT_TRUE(shell.find("closedField"));
    EXPECT_EQ(text(shell.find("transactionsNote")),
              "This account has transactions, so it can be closed but not deleted.");
    shell.key(Qt::Key_Escape);

    // The new account has no transactions, so Delete account is offered, and one click removes it
    // and closes the sheet.
    nav(shell)->open(TLSheet::editAccount(shell.store->book().accounts[2]));
    shell.settle();
    EXPECT_FALSE(shell.find("transactionsNote"));
    EXPECT_EQ(text(shell.find("extraButton")), "Delete account");
    shell.click(shell.find("extraButton"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().accounts.size(), 2);
}

namespace {

// Where Qt.openUrlExternally goes while it lives: into this list, not to a
// browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // While this object lives, https links opened by the app call its open slot by name; the
    // destructor removes the handler so nothing is left pointing at a destroyed object.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;

public Q_SLOTS:
    // Each opened link is recorded in the order it was opened.
    void open(const QUrl& url) { urls.append(url); }
};

QString focusedName(const ShellHarness& shell) {
    QQuickItem* item = shell.window()->activeFocusItem();
    // Used in failure messages to name where the keyboard ended up.
    return item ? item->objectName() : QString();
}

// Tab until the named item has the keyboard and wears the ring; false when
// Tab never gets there.
bool tabTo(const ShellHarness& shell, const QString& name) {
    // The check comes before each Tab, so an item that already has the keyboard counts with no Tab
    // at all; the 30 presses bound the search so that a cycle that never reaches the item ends.
    for (int i = 0; i < 30; ++i) {
        QQuickItem* item = shell.window()->activeFocusItem();
        // visualFocus must also be set, since the ring shows only when the focus came from the
        // keyboard.
        if (item && item->objectName() == name && item->property("visualFocus").toBool())
            return true;
        shell.key(Qt::Key_Tab);
    }
    return false;
}

// Loads a bank file through the import sheet's open dialog (Qt's own).
void loadBankFile(const ShellHarness& shell) {
    const QString path = shell.folder.filePath(QStringLiteral("bank.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A header and a single row make a bank file that holds one importable line.
    file.write("Date,Description,Amount\n2026-03-02,Shop,-4.25\n");
    file.close();
    QQuickItem* view = shell.find("importView");
    ASSERT_TRUE(view);
    QObject* dialog = view->findChild<QObject*>("openFileDialog");
    ASSERT_TRUE(dialog);
    // The folder and the file are set in advance, so accepting the dialog takes this file without
    // any browsing.
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(shell.folder.path()));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
    shell.click(shell.find("chooseKey"));
    ASSERT_TRUE(dialog->property("visible").toBool());
    // The dialog is a QML object, so its accept is called through the meta-object by name.
    QMetaObject::invokeMethod(dialog, "accept");
    // Read off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* save = shell.find("saveButton");
        // qWaitFor polls while events are processed and gives false if Save never becomes enabled
        // before its timeout.
        return save && save->isEnabled();
    }));
}

Bill powerBill(const Store& store) {
    Bill bill{.name = "Power", .amount = "80"_dec, .due = pinnedNow()};
    bill.accountID = store.book().accounts[0].id;
    bill.remindDays = 1;
    bill.website = "power.example/pay";
    return bill;
}

Royalty proRoyalty(const Store& store) {
    // Due on the pinned now, as powerBill is, so the receive sheet opens ready to save.
    return Royalty{.payer = "PRO",
                   .expectedAmount = "250"_dec,
                   .expectedDate = pinnedNow(),
                   .accountID = store.book().accounts[0].id};
}

} // namespace

// Return presses the button with the ring, not the sheet's confirming
// button: every sheet below can save as it stands, so a Return that went
// to the confirming button would leave a record behind.
TEST_F(SheetsWindow, ReturnPressesTheButtonWithTheRing) {
    struct Row {
        const char* name;
        // Opens the sheet over a book the row has seeded, ready to save.
        std::function<void(ShellHarness&)> open;
        const char* button;
        // What that button, and nothing else, leaves.
        std::function<void(const ShellHarness&, const OpenedUrls&)> expect;
    };
    // Shared by the rows whose button must close the sheet while leaving no transaction and no
    // status message.
    const auto closedWithNothingSaved = [](const ShellHarness& shell, const OpenedUrls&) {
        EXPECT_FALSE(nav(shell)->sheetOpen());
        EXPECT_TRUE(shell.store->book().transactions.isEmpty());
        EXPECT_EQ(shell.store->status(), "");
    };
    // Each row builds its own record inside its own shell, so rows never share a book.
    const auto payBill = [](ShellHarness& shell) {
        shell.store->saveBill(powerBill(*shell.store));
        nav(shell)->open(TLSheet::payBill(shell.store->book().bills[0]));
        shell.settle();
    };
    const auto editBill = [](ShellHarness& shell) {
        shell.store->saveBill(powerBill(*shell.store));
        nav(shell)->open(TLSheet::editBill(shell.store->book().bills[0]));
        shell.settle();
    };
    const Row rows[] = {
        {"money out, Cancel",
         [](ShellHarness& shell) {
             shell.click(shell.find("moneyOutKey"));
             shell.type("10");
             shell.click(control(shell, "payeeField"));
             shell.type("Cafe");
         },
         "cancelButton", closedWithNothingSaved},
        {"a transaction changed, Delete",
         [](ShellHarness& shell) {
             addExpense(*shell.store, "Cafe");
             nav(shell)->open(TLSheet::editTx(shell.store->book().transactions[0]));
             shell.settle();
             // Backspace then 1 turns 12.50 into 12.51, so the sheet has a change that Return on
             // Delete must still not save.
             shell.key(Qt::Key_Backspace);
             shell.type("1");
         },
         "extraButton", closedWithNothingSaved},
        {"a transfer, Cancel",
         [](ShellHarness& shell) {
             shell.click(shell.find("transferKey"));
             shell.type("40");
         },
         "cancelButton", closedWithNothingSaved},
        {"pay bill, Cancel", payBill, "cancelButton",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_FALSE(nav(shell)->sheetOpen());
             EXPECT_TRUE(shell.store->book().transactions.isEmpty());
             // Cancel leaves the bill's due day where it was.
             EXPECT_EQ(shell.store->book().bills[0].due, pinnedNow());
         }},
        {"pay bill, the website", payBill, "websiteKey",
         [](const ShellHarness& shell, const OpenedUrls& opened) {
             EXPECT_TRUE(nav(shell)->sheetOpen());
             EXPECT_TRUE(shell.store->book().transactions.isEmpty());
             // The website key opens the link through the handler and leaves the sheet open with
             // nothing paid.
             EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://power.example/pay")});
         }},
        {"log a royalty, Cancel",
         [](ShellHarness& shell) {
             shell.store->saveRoyalty(proRoyalty(*shell.store));
             nav(shell)->open(TLSheet::receiveRoyalty(shell.store->book().royalties[0]));
             shell.settle();
         },
         "cancelButton",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_FALSE(nav(shell)->sheetOpen());
             EXPECT_TRUE(shell.store->book().transactions.isEmpty());
             // After Cancel, the royalty is still expected.
             EXPECT_EQ(shell.store->book().royalties[0].status, RoyaltyStatus::expected);
         }},
        {"a royalty changed, Delete",
         [](ShellHarness& shell) {
             shell.store->saveRoyalty(proRoyalty(*shell.store));
             nav(shell)->open(TLSheet::editRoyalty(shell.store->book().royalties[0]));
             shell.settle();
         },
         "extraButton",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_FALSE(nav(shell)->sheetOpen());
             EXPECT_TRUE(shell.store->book().royalties.isEmpty());
         }},
        {"a bill changed, one more day's reminder", editBill, "stepUp",
         [](const ShellHarness& shell, const OpenedUrls&) {
             // stepUp changes the reminder only in the sheet: the stored bill still has 1 day
             // while the label already reads 2.
             EXPECT_EQ(shell.store->book().bills[0].remindDays, 1);
             ASSERT_TRUE(nav(shell)->sheetOpen());
             QQuickItem* remind = shell.find("remindField");
             ASSERT_TRUE(remind);
             EXPECT_EQ(remind->property("label").toString(),
                       "Remind me 2 days before (and on the day)");
         }},
        {"a bill changed, Delete bill", editBill, "extraButton",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_FALSE(nav(shell)->sheetOpen());
             EXPECT_TRUE(shell.store->book().bills.isEmpty());
         }},
        {"a new account, Cancel",
         [](ShellHarness& shell) {
             nav(shell)->open(TLSheet::newAccount());
             shell.settle();
             shell.type("Visa");
         },
         "cancelButton",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_FALSE(nav(shell)->sheetOpen());
             // Cancel leaves the two accounts of the default book.
             EXPECT_EQ(shell.store->book().accounts.size(), 2);
         }},
        {"import, Choose CSV file…",
         [](ShellHarness& shell) {
             shell.click(shell.find("importKey"));
             loadBankFile(shell);
         },
         "chooseKey",
         [](const ShellHarness& shell, const OpenedUrls&) {
             EXPECT_TRUE(nav(shell)->sheetOpen());
             QQuickItem* view = shell.find("importView");
             ASSERT_TRUE(view);
             QObject* dialog = view->findChild<QObject*>("openFileDialog");
             ASSERT_TRUE(dialog);
             // Return on the choose key opens the open dialog again instead of importing the
             // loaded file.
             EXPECT_TRUE(dialog->property("visible").toBool()) << "the open dialog did not open";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets a fresh shell, so what one row leaves cannot affect the next.
        ShellHarness shell({});
        shell.window()->requestActivate();
        // Keyboard events and focus go to an active window, so the loop waits for activation
        // before any Tab or Return.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        // Made for each row, after the shell, so that only this row's opened links are recorded
        // and the handler is removed at the end of the row.
        OpenedUrls opened;
        row.open(shell);
        ASSERT_TRUE(nav(shell)->sheetOpen());
        ASSERT_TRUE(saveEnabled(shell)) << "a Return that saved would go unseen";
        ASSERT_TRUE(tabTo(shell, QString::fromLatin1(row.button)))
            << "Tab never brought the ring to " << row.button << "; it stopped at "
            << focusedName(shell).toStdString();
        // Return is pressed only once the ring sits on the button, so any record left behind comes
        // from a Return that went to the confirming button instead.
        shell.key(Qt::Key_Return);
        row.expect(shell, opened);
    }
}

#include "window_test.moc"
