// Dates typed key by key, as a person types them, into the day fields of the
// sheets in the real main window. The text is read when the field is left,
// Return is pressed or the sheet saves, never on the way: 1/1/18 on the way
// to 1/1/1899 reads as a day, and must not be taken.
#include "sheets/dayfield.h"
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/scopedenv.h"
#include "tests/support/times.h"

#include <QTest>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// Wednesday 11 March 2026, 10:00:05 in New York.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10, 0, 5);
}

// The day of the edited expense, far from today so that a day that stays is
// told from one that is typed.
QDateTime spentAt() {
    return newYorkTime(2025, 7, 4, 18, 30, 0);
}

QQuickItem* control(const ShellHarness& shell, const QString& row) {
    QQuickItem* item = shell.find(row);
    return item ? item->property("control").value<QQuickItem*>() : nullptr;
}

DayChoice* choiceOf(const ShellHarness& shell, const QString& row) {
    QQuickItem* item = shell.find(row);
    return item ? item->property("choice").value<DayChoice*>() : nullptr;
}

QQuickItem* entryOf(const ShellHarness& shell, const QString& row) {
    QQuickItem* face = control(shell, row);
    return face ? face->findChild<QQuickItem*>("dayEntry") : nullptr;
}

QQuickItem* noteOf(const ShellHarness& shell, const QString& row) {
    QQuickItem* face = control(shell, row);
    return face ? face->findChild<QQuickItem*>("dayNote") : nullptr;
}

RootState* nav(const ShellHarness& shell) {
    return qobject_cast<RootState*>(shell.nav());
}

// Replaces what the day field holds with `typed`, one key at a time.
void typeDay(const ShellHarness& shell, const QString& row, const QString& typed) {
    shell.click(entryOf(shell, row));
    shell.key(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : typed)
        shell.type(QString(c));
}

enum class Ending { tab, returnKey, saveButton };

const char* name(Ending e) {
    switch (e) {
    case Ending::tab:
        return "Tab";
    case Ending::returnKey:
        return "Return";
    case Ending::saveButton:
        return "Save";
    }
    return "?";
}

void PrintTo(Ending e, std::ostream* out) {
    *out << name(e);
}

struct TypedCase {
    const char* locale;
    const char* typed;
    QDate day; // invalid: the text is refused and the day stays
    const char* note;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.locale << " \"" << c.typed << '"';
}

class TypedDate : public ::testing::TestWithParam<std::tuple<TypedCase, Ending>> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};
};

// An expense of the book opened in the transaction editor, a date typed over
// its day and the typing ended by Tab (then Save), Return or Save at once.
TEST_P(TypedDate, IsReadOnlyWhenTheTypingEnds) {
    const auto& [c, ending] = GetParam();
    const QByteArray locale = QByteArray(c.locale) + ".UTF-8";
    ScopedEnv env{{"LC_ALL", locale.constData()}, {"LC_TIME", nullptr}};
    ShellHarness::Options o;
    o.seed = [](Store& store) {
        store.add(Transaction{.date = spentAt(),
                              .accountID = store.book().accounts[0].id,
                              .amount = "-12.50"_dec,
                              .payee = "Cafe",
                              .category = "Groceries"});
    };
    ShellHarness shell(o);
    nav(shell)->open(TLSheet::editTx(shell.store->book().transactions[0]));
    shell.settle();
    DayChoice* day = choiceOf(shell, "dateField");
    QQuickItem* note = noteOf(shell, "dateField");
    ASSERT_TRUE(day && note);

    // The day the text stands for, or the one from before when it is
    // refused.
    const bool reads = c.day.isValid();
    const QDateTime meant = reads ? Cal::at(c.day, QTime(18, 30)) : spentAt();
    typeDay(shell, "dateField", QString::fromLatin1(c.typed));
    EXPECT_EQ(day->instant(), spentAt()) << "nothing is read while typing";
    switch (ending) {
    case Ending::tab:
        shell.key(Qt::Key_Tab);
        EXPECT_EQ(day->instant(), meant) << "leaving the field reads the text";
        shell.click(shell.find("saveButton"));
        break;
    case Ending::returnKey:
        shell.key(Qt::Key_Return);
        break;
    case Ending::saveButton:
        shell.click(shell.find("saveButton"));
        break;
    }

    EXPECT_EQ(shell.store->book().transactions.at(0).date, meant);
    EXPECT_EQ(nav(shell)->sheetOpen(), !reads) << "saved only with a day that reads";
    if (reads) return;

    // Refused: the day stays, the field keeps the text and says why, and
    // the sheet stays open with the keyboard back in the field.
    ASSERT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(day->instant(), spentAt());
    EXPECT_EQ(control(shell, "dateField")->property("text").toString(),
              QString::fromLatin1(c.typed));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(), QString::fromLatin1(c.note));
    EXPECT_TRUE(entryOf(shell, "dateField")->hasActiveFocus());

    // Typing again clears the message; a day put right is taken.
    shell.key(Qt::Key_Backspace);
    EXPECT_FALSE(note->isVisible());
    const bool german = QByteArray(c.locale) == "de_DE";
    typeDay(shell, "dateField", german ? QStringLiteral("2.1.2025") : QStringLiteral("1/2/2025"));
    shell.key(Qt::Key_Return);
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_EQ(shell.store->book().transactions.at(0).date, newYorkTime(2025, 1, 2, 18, 30, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedDate,
    ::testing::Combine(
        ::testing::Values(
            TypedCase{"en_US", "1/1/1899", {}, "Only days from 1/1/1900 to 12/31/2100."},
            TypedCase{"en_US", "13/45/2026", {}, "Not a date. Type it like 3/11/2026."},
            TypedCase{"en_US", "2/30/2026", {}, "Not a date. Type it like 3/11/2026."},
            TypedCase{"en_US", "3/11/2026", QDate(2026, 3, 11), ""},
            TypedCase{"en_US", "12/24/2025", QDate(2025, 12, 24), ""},
            TypedCase{"de_DE", "31.02.2026", {}, "Not a date. Type it like 11.03.2026."},
            TypedCase{"de_DE", "1.1.1899", {}, "Only days from 01.01.1900 to 31.12.2100."},
            TypedCase{"de_DE", "3.11.2026", QDate(2026, 11, 3), ""}),
        ::testing::Values(Ending::tab, Ending::returnKey, Ending::saveButton)),
    [](const auto& info) {
        return std::to_string(info.index) + "_" + std::get<0>(info.param).locale + "_" +
               name(std::get<1>(info.param));
    });

// Every sheet with a day field, saved while the field still has the
// keyboard: a text that does not read keeps the book as it was and the sheet
// open; a day that reads is the one saved.
struct SheetCase {
    const char* name;
    // Opens the sheet (the book seeded with an expense, a bill and a
    // royalty) and fills what its Save needs.
    std::function<void(const ShellHarness&)> open;
    const char* row;
};

void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class EverySheet : public ::testing::TestWithParam<SheetCase> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    static void seed(Store& store) {
        const QUuid account = store.book().accounts[0].id;
        store.add(Transaction{.date = spentAt(),
                              .accountID = account,
                              .amount = "-12.50"_dec,
                              .payee = "Cafe",
                              .category = "Groceries"});
        store.saveBill(
            Bill{.name = "Rent", .amount = "1200"_dec, .due = spentAt(), .accountID = account});
        store.saveRoyalty(Royalty{.payer = "PRO",
                                  .expectedAmount = "250"_dec,
                                  .expectedDate = spentAt(),
                                  .accountID = account});
    }
    // The days of every dated record of the book.
    static QList<QDate> days(const Book& book) {
        QList<QDate> out;
        for (const Transaction& t : book.transactions)
            out.append(Cal::day(t.date));
        for (const Bill& b : book.bills)
            out.append(Cal::day(b.due));
        for (const Royalty& r : book.royalties)
            out.append(Cal::day(r.expectedDate));
        return out;
    }
};

void typeInto(const ShellHarness& shell, const char* row, const char* text) {
    shell.click(control(shell, QString::fromLatin1(row)));
    shell.type(QString::fromLatin1(text));
}

TEST_P(EverySheet, SavesOnlyADayThatReads) {
    const SheetCase& c = GetParam();
    ShellHarness::Options o;
    o.seed = seed;
    ShellHarness shell(o);
    c.open(shell);
    shell.settle();
    ASSERT_TRUE(nav(shell)->sheetOpen());
    DayChoice* day = choiceOf(shell, QString::fromLatin1(c.row));
    QQuickItem* note = noteOf(shell, QString::fromLatin1(c.row));
    ASSERT_TRUE(day && note);
    const QDateTime before = day->instant();
    const Book kept = shell.store->book();

    typeDay(shell, c.row, QStringLiteral("1/1/1899"));
    shell.click(shell.find("saveButton"));
    EXPECT_EQ(shell.store->book().transactions, kept.transactions);
    EXPECT_EQ(shell.store->book().bills, kept.bills);
    EXPECT_EQ(shell.store->book().royalties, kept.royalties);
    ASSERT_TRUE(nav(shell)->sheetOpen());
    EXPECT_EQ(day->instant(), before);
    EXPECT_EQ(note->property("text").toString(), "Only days from 1/1/1900 to 12/31/2100.");
    EXPECT_TRUE(entryOf(shell, c.row)->hasActiveFocus());

    typeDay(shell, c.row, QStringLiteral("12/24/2025"));
    shell.click(shell.find("saveButton"));
    EXPECT_FALSE(nav(shell)->sheetOpen());
    EXPECT_TRUE(days(shell.store->book()).contains(QDate(2025, 12, 24)))
        << "the typed day is the one saved";
    EXPECT_FALSE(days(shell.store->book()).contains(QDate(2018, 1, 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, EverySheet,
    ::testing::Values(
        SheetCase{"MoneyIn",
                  [](const ShellHarness& shell) {
                      shell.click(shell.find("moneyInKey"));
                      typeInto(shell, "amountField", "3");
                      typeInto(shell, "payeeField", "Client");
                  },
                  "dateField"},
        SheetCase{"MoneyOut",
                  [](const ShellHarness& shell) {
                      shell.click(shell.find("moneyOutKey"));
                      typeInto(shell, "amountField", "3");
                      typeInto(shell, "payeeField", "Cafe");
                  },
                  "dateField"},
        SheetCase{"ChangeTransaction",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::editTx(shell.store->book().transactions[0]));
                  },
                  "dateField"},
        SheetCase{"Transfer",
                  [](const ShellHarness& shell) {
                      shell.click(shell.find("transferKey"));
                      typeInto(shell, "amountField", "5");
                  },
                  "dateField"},
        SheetCase{"NewBill",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::newBill());
                      shell.settle();
                      typeInto(shell, "nameField", "Water");
                      typeInto(shell, "amountField", "30");
                  },
                  "dueField"},
        SheetCase{"ChangeBill",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::editBill(shell.store->book().bills[0]));
                  },
                  "dueField"},
        SheetCase{"PayBill",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::payBill(shell.store->book().bills[0]));
                  },
                  "dateField"},
        SheetCase{"ChangeRoyalty",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::editRoyalty(shell.store->book().royalties[0]));
                  },
                  "expectedField"},
        SheetCase{"ReceiveRoyalty",
                  [](const ShellHarness& shell) {
                      nav(shell)->open(TLSheet::receiveRoyalty(shell.store->book().royalties[0]));
                  },
                  "dateField"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
