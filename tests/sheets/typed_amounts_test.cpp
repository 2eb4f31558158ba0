// Amounts typed key by key, as a person types them, into the sheets and the
// budget rows of the real main window, in the locale the process runs in.
// The screen writes amounts in the locale the program started in, so each
// locale's cases run in a process of their own, started in that locale
// (ctest: sheets_typed_amounts.<locale>).
#include "sheets/dayfield.h"
#include "tests/shell/shell_harness.h"
#include "ui/amountentry.h"
#include "ui/rootstate.h"

#include "appearance/appearance.h"
#include "book/money.h"
#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QGuiApplication>
#include <QTest>

#include <clocale>
#include <functional>
#include <locale.h>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// Wednesday 11 March 2026, 10:00:05 in New York.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10, 0, 5);
}

// The process runs in `locale` ("de_DE"), the C library has it, and the
// screen writes amounts in it: else a case would pass in a locale it does
// not test.
::testing::AssertionResult runsIn(const char* locale) {
    const QByteArray full = QByteArray(locale) + ".UTF-8";
    if (locale_t installed = newlocale(LC_ALL_MASK, full.constData(), nullptr))
        freelocale(installed);
    else
        return ::testing::AssertionFailure()
               << "the locale " << full.constData()
               << " is not installed on this machine (scripts/setup.sh makes it)";
    const char* numeric = setlocale(LC_NUMERIC, nullptr);
    if (!numeric || QByteArray(numeric) != full)
        return ::testing::AssertionFailure()
               << "the process runs in the locale " << (numeric ? numeric : "(none)") << ", not in "
               << full.constData()
               << " (ctest starts each locale's cases in a process of their own)";
    if (Money::localeId() != QLatin1String(locale))
        return ::testing::AssertionFailure()
               << "amounts are written in " << Money::localeId().toStdString() << ", not in "
               << locale;
    return ::testing::AssertionSuccess();
}

RootState* nav(const ShellHarness& shell) {
    return qobject_cast<RootState*>(shell.nav());
}

QQuickItem* control(const ShellHarness& shell, const char* row) {
    QQuickItem* item = shell.find(QString::fromLatin1(row));
    return item ? item->property("control").value<QQuickItem*>() : nullptr;
}

QQuickItem* child(QQuickItem* item, const char* name) {
    return item ? item->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

QString text(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// Types `typed` one key at a time, characters beyond ASCII (the narrow
// no-break space, the typographic apostrophe) as a keyboard layout that has
// them sends them.
void typeKeys(const ShellHarness& shell, const QString& typed) {
    for (const QChar c : typed) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(shell.window(), c.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, shell.window(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, shell.window(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
    shell.settle();
}

// Replaces what a text field holds with `typed`.
void typeOver(const ShellHarness& shell, QQuickItem* field, const QString& typed) {
    shell.click(field);
    shell.key(Qt::Key_A, Qt::ControlModifier);
    typeKeys(shell, typed);
}

// The book's records as a test compares them.
struct Records {
    QList<Account> accounts;
    QList<Transaction> transactions;
    QList<Bill> bills;
    QList<Royalty> royalties;
    QList<Category> categories;
    explicit Records(const Book& b)
        : accounts(b.accounts), transactions(b.transactions), bills(b.bills),
          royalties(b.royalties), categories(b.categories) {}
    bool operator==(const Records&) const = default;
};

const Transaction* findTx(const Book& book, const char* payee) {
    for (const Transaction& t : book.transactions)
        if (t.payee == QLatin1String(payee)) return &t;
    return nullptr;
}

// An expense, a bill and a royalty (a received one too), with amounts of
// one, two and three decimals.
void seed(Store& store) {
    const QUuid account = store.book().accounts[0].id;
    const QDateTime spent = Cal::addDays(pinnedNow(), -2);
    store.add(Transaction{.date = spent,
                          .accountID = account,
                          .amount = "-12.50"_dec,
                          .payee = "Cafe",
                          .category = "Groceries"});
    // A bank file may hold tenths of a cent.
    store.add(Transaction{.date = spent,
                          .accountID = account,
                          .amount = "-1234.567"_dec,
                          .payee = "Fuel card",
                          .category = "Transport"});
    store.saveBill(
        Bill{.name = "Rent", .amount = "1200.75"_dec, .due = spent, .accountID = account});
    store.saveRoyalty(Royalty{.payer = "PRO",
                              .expectedAmount = "250.5"_dec,
                              .expectedDate = spent,
                              .accountID = account});
    store.saveRoyalty(Royalty{.payer = "Label",
                              .expectedAmount = "99"_dec,
                              .expectedDate = spent,
                              .status = RoyaltyStatus::received,
                              .receivedAmount = "98.04"_dec,
                              .accountID = account});
    Account savings = store.book().accounts[1];
    savings.opening = "-1500.25"_dec;
    store.saveAccount(savings);
    Book book = store.book();
    for (Category& c : book.categories)
        if (c.name == QLatin1String("Dining out")) c.budget = "99.5"_dec;
    store.setBook(book);
}

ShellHarness::Options seeded() {
    ShellHarness::Options o;
    o.seed = seed;
    return o;
}

// ---- A new amount typed into every sheet -----------------------------------

struct TypedCase {
    const char* locale;
    const char16_t* typed;
    // The amount stored, or none when the text is refused with `note`.
    std::optional<Decimal> stored;
    const char16_t* note = u"";
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.locale << " \"" << QString::fromUtf16(c.typed).toStdString() << '"';
}

// A sheet with an amount field, opened over the seeded book and filled but
// for the amount.
struct SheetCase {
    const char* name;
    std::function<void(const ShellHarness&)> open;
    const char* row;
    // The amount the save stored, as typed (a magnitude), read from the
    // book after it; none when it holds no such record.
    std::function<std::optional<Decimal>(const Book&)> stored;
};

void fill(const ShellHarness& shell, const char* row, const char* typed) {
    typeOver(shell, control(shell, row), QString::fromLatin1(typed));
}

const SheetCase kSheets[] = {
    {"MoneyIn",
     [](const ShellHarness& shell) {
         shell.click(shell.find("moneyInKey"));
         fill(shell, "payeeField", "Client");
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         const Transaction* t = findTx(b, "Client");
         return t ? std::optional(t->amount) : std::nullopt;
     }},
    {"MoneyOut",
     [](const ShellHarness& shell) {
         shell.click(shell.find("moneyOutKey"));
         fill(shell, "payeeField", "Bakery");
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         const Transaction* t = findTx(b, "Bakery");
         return t ? std::optional(-t->amount) : std::nullopt;
     }},
    {"Transfer", [](const ShellHarness& shell) { shell.click(shell.find("transferKey")); },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         for (const Transaction& t : b.transactions)
             if (t.kind == TxKind::transfer && t.amount > Decimal()) return t.amount;
         return std::nullopt;
     }},
    {"NewBill",
     [](const ShellHarness& shell) {
         nav(shell)->open(TLSheet::newBill());
         shell.settle();
         fill(shell, "nameField", "Water");
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         for (const Bill& bill : b.bills)
             if (bill.name == QLatin1String("Water")) return bill.amount;
         return std::nullopt;
     }},
    {"PayBill",
     [](const ShellHarness& shell) {
         nav(shell)->open(TLSheet::payBill(shell.store->book().bills[0]));
         shell.settle();
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         const QList<Bill::Payment>& paid = b.bills[0].history;
         return paid.isEmpty() ? std::nullopt : std::optional(paid.last().amount);
     }},
    {"NewRoyalty",
     [](const ShellHarness& shell) {
         nav(shell)->open(TLSheet::newRoyalty());
         shell.settle();
         fill(shell, "payerField", "Publisher");
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         for (const Royalty& r : b.royalties)
             if (r.payer == QLatin1String("Publisher")) return r.expectedAmount;
         return std::nullopt;
     }},
    {"ReceiveRoyalty",
     [](const ShellHarness& shell) {
         nav(shell)->open(TLSheet::receiveRoyalty(shell.store->book().royalties[0]));
         shell.settle();
     },
     "amountField",
     [](const Book& b) -> std::optional<Decimal> {
         for (const Royalty& r : b.royalties)
             if (r.payer == QLatin1String("PRO")) return r.receivedAmount;
         return std::nullopt;
     }},
    {"NewAccount",
     [](const ShellHarness& shell) {
         nav(shell)->open(TLSheet::newAccount());
         shell.settle();
         fill(shell, "nameField", "Cash");
     },
     "openingField",
     [](const Book& b) -> std::optional<Decimal> {
         for (const Account& a : b.accounts)
             if (a.name == QLatin1String("Cash")) return a.opening;
         return std::nullopt;
     }},
};

class TypedAmount : public ::testing::TestWithParam<TypedCase> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};
};

// The amount typed last, the typing ended with Return in the field: a text
// that reads is stored as it reads and the sheet closes; one that does not
// stores nothing, stays in the field with the note under it and keeps the
// sheet open, whose Save stays disabled.
TEST_P(TypedAmount, IsStoredAsTheLocaleReadsItOrRefused) {
    const TypedCase& c = GetParam();
    ASSERT_TRUE(runsIn(c.locale));
    const QString typed = QString::fromUtf16(c.typed);
    for (const SheetCase& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        ShellHarness shell(seeded());
        sheet.open(shell);
        ASSERT_TRUE(nav(shell)->sheetOpen());
        QQuickItem* face = control(shell, sheet.row);
        QQuickItem* note = child(face, "amountNote");
        ASSERT_TRUE(face && note);
        const Records before(shell.store->book());

        typeOver(shell, child(face, "amountEntry"), typed);
        EXPECT_EQ(text(face), typed);
        EXPECT_FALSE(note->isVisible()) << "nothing is judged while typing";
        shell.key(Qt::Key_Return);

        if (c.stored) {
            EXPECT_FALSE(nav(shell)->sheetOpen());
            EXPECT_EQ(sheet.stored(shell.store->book()), c.stored);
            continue;
        }
        ASSERT_TRUE(nav(shell)->sheetOpen());
        EXPECT_TRUE(Records(shell.store->book()) == before) << "nothing is stored";
        EXPECT_EQ(text(face), typed);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(text(note), QString::fromUtf16(c.note));
        EXPECT_TRUE(child(face, "amountEntry")->hasActiveFocus());
        QQuickItem* save = shell.find("saveButton");
        ASSERT_TRUE(save);
        EXPECT_FALSE(save->isEnabled());
        shell.click(save);
        EXPECT_TRUE(nav(shell)->sheetOpen());
        EXPECT_TRUE(Records(shell.store->book()) == before);
        // The next key takes the note away.
        shell.key(Qt::Key_Backspace);
        EXPECT_FALSE(note->isVisible());
    }
}

// The prompt of an empty amount field is zero in the locale's form.
TEST_P(TypedAmount, ThePromptIsZeroInTheLocalesForm) {
    const TypedCase& c = GetParam();
    ASSERT_TRUE(runsIn(c.locale));
    ShellHarness shell(seeded());
    shell.click(shell.find("moneyOutKey"));
    QQuickItem* field = child(control(shell, "amountField"), "amountEntry");
    ASSERT_TRUE(field);
    const bool comma = QByteArray(c.locale) == "de_DE" || QByteArray(c.locale) == "fr_FR";
    EXPECT_EQ(field->property("placeholderText").toString(), comma ? "0,00" : "0.00");
}

// Every refusal says what the locale wants, with an example in its marks.
#define LOCALE_CASES(locale, ...)                                                                  \
    INSTANTIATE_TEST_SUITE_P(locale, TypedAmount, ::testing::Values(__VA_ARGS__),                  \
                             [](const auto& info) { return std::to_string(info.index); })

LOCALE_CASES(en_US, TypedCase{"en_US", u"1,234.56", "1234.56"_dec},
             TypedCase{"en_US", u"12.50", "12.5"_dec}, TypedCase{"en_US", u"$12.50", "12.5"_dec},
             TypedCase{"en_US", u"12,50", std::nullopt,
                       u"\u201C,\u201D groups thousands here. Type it like 1,234.56."},
             TypedCase{"en_US", u"12.345", std::nullopt,
                       u"Two decimals at most. Type it like 1,234.56."},
             TypedCase{"en_US", u"12.5x", std::nullopt, u"Not an amount. Type it like 1,234.56."});

LOCALE_CASES(de_DE, TypedCase{"de_DE", u"12,50", "12.5"_dec},
             TypedCase{"de_DE", u"1.234,56", "1234.56"_dec},
             TypedCase{"de_DE", u"12.50", std::nullopt,
                       u"\u201C.\u201D groups thousands here. Type it like 1.234,56."},
             TypedCase{"de_DE", u"12,345", std::nullopt,
                       u"Two decimals at most. Type it like 1.234,56."},
             TypedCase{"de_DE", u"1,2,3", std::nullopt,
                       u"One decimal mark at most. Type it like 1.234,56."});

LOCALE_CASES(fr_FR, TypedCase{"fr_FR", u"1\u202F234,56", "1234.56"_dec},
             TypedCase{"fr_FR", u"1 234,56", "1234.56"_dec},
             TypedCase{"fr_FR", u"12,50", "12.5"_dec},
             TypedCase{"fr_FR", u"12.50", std::nullopt,
                       u"Not an amount. Type it like 1\u202F234,56."},
             TypedCase{"fr_FR", u"1 23,4", std::nullopt,
                       u"A space groups thousands here. Type it like 1\u202F234,56."});

LOCALE_CASES(de_CH, TypedCase{"de_CH", u"1\u2019234.56", "1234.56"_dec},
             TypedCase{"de_CH", u"1'234.56", "1234.56"_dec},
             TypedCase{"de_CH", u"12.50", "12.5"_dec},
             TypedCase{"de_CH", u"12,50", std::nullopt,
                       u"Not an amount. Type it like 1\u2019234.56."},
             TypedCase{"de_CH", u"1'23.4", std::nullopt,
                       u"\u201C\u2019\u201D groups thousands here. Type it like 1\u2019234.56."});

// ---- A stored amount edited and saved without a change ---------------------

struct LocaleCase {
    const char* locale;
    // What the fields show for the seeded amounts 12.5, 1234.567, 1200.75,
    // 250.5, 98.04 and -1500.25.
    const char* shown[6];
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.locale;
}

class UnchangedAmount : public ::testing::TestWithParam<LocaleCase> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};
};

// Each editor of a stored amount, and each sheet that starts from one,
// shows it in the locale's form; saved with Return as it stands, the amount
// stored is the one shown, also one with more decimals than may be typed.
TEST_P(UnchangedAmount, IsShownInTheLocalesFormAndStoredAgainAsItWas) {
    const LocaleCase& c = GetParam();
    ASSERT_TRUE(runsIn(c.locale));
    struct Editor {
        const char* name;
        std::function<TLSheet(const Book&)> sheet;
        const char* row;
        int shown; // into LocaleCase::shown
        std::function<std::optional<Decimal>(const Book&)> stored;
        Decimal expected;
    };
    const Editor editors[] = {
        {"ChangeTransaction", [](const Book& b) { return TLSheet::editTx(*findTx(b, "Cafe")); },
         "amountField", 0, [](const Book& b) { return std::optional(findTx(b, "Cafe")->amount); },
         "-12.5"_dec},
        {"ChangeBankTransaction",
         [](const Book& b) { return TLSheet::editTx(*findTx(b, "Fuel card")); }, "amountField", 1,
         [](const Book& b) { return std::optional(findTx(b, "Fuel card")->amount); },
         "-1234.567"_dec},
        {"ChangeBill", [](const Book& b) { return TLSheet::editBill(b.bills[0]); }, "amountField",
         2, [](const Book& b) { return std::optional(b.bills[0].amount); }, "1200.75"_dec},
        {"PayBill", [](const Book& b) { return TLSheet::payBill(b.bills[0]); }, "amountField", 2,
         [](const Book& b) {
             return b.bills[0].history.isEmpty() ? std::nullopt
                                                 : std::optional(b.bills[0].history.last().amount);
         },
         "1200.75"_dec},
        {"ChangeRoyalty", [](const Book& b) { return TLSheet::editRoyalty(b.royalties[0]); },
         "amountField", 3,
         [](const Book& b) { return std::optional(b.royalties[0].expectedAmount); }, "250.5"_dec},
        {"ReceiveRoyalty", [](const Book& b) { return TLSheet::receiveRoyalty(b.royalties[0]); },
         "amountField", 3, [](const Book& b) { return b.royalties[0].receivedAmount; },
         "250.5"_dec},
        {"ChangeReceivedRoyalty",
         [](const Book& b) { return TLSheet::editRoyalty(b.royalties[1]); }, "gotField", 4,
         [](const Book& b) { return b.royalties[1].receivedAmount; }, "98.04"_dec},
        {"ChangeAccount", [](const Book& b) { return TLSheet::editAccount(b.accounts[1]); },
         "openingField", 5, [](const Book& b) { return std::optional(b.accounts[1].opening); },
         "-1500.25"_dec},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        ShellHarness shell(seeded());
        nav(shell)->open(e.sheet(shell.store->book()));
        shell.settle();
        ASSERT_TRUE(nav(shell)->sheetOpen());
        QQuickItem* face = control(shell, e.row);
        ASSERT_TRUE(face);
        EXPECT_EQ(text(face), QString::fromUtf8(c.shown[e.shown]));
        // Return from the field, as it stands.
        shell.click(child(face, "amountEntry"));
        shell.key(Qt::Key_Return);
        EXPECT_FALSE(nav(shell)->sheetOpen());
        EXPECT_EQ(e.stored(shell.store->book()), e.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(en_US, UnchangedAmount,
                         ::testing::Values(LocaleCase{
                             "en_US",
                             {"12.50", "1234.567", "1200.75", "250.50", "98.04", "-1500.25"}}));
INSTANTIATE_TEST_SUITE_P(de_DE, UnchangedAmount,
                         ::testing::Values(LocaleCase{
                             "de_DE",
                             {"12,50", "1234,567", "1200,75", "250,50", "98,04", "-1500,25"}}));
INSTANTIATE_TEST_SUITE_P(fr_FR, UnchangedAmount,
                         ::testing::Values(LocaleCase{
                             "fr_FR",
                             {"12,50", "1234,567", "1200,75", "250,50", "98,04", "-1500,25"}}));
INSTANTIATE_TEST_SUITE_P(de_CH, UnchangedAmount,
                         ::testing::Values(LocaleCase{
                             "de_CH",
                             {"12.50", "1234.567", "1200.75", "250.50", "98.04", "-1500.25"}}));

// ---- The monthly budgets ---------------------------------------------------

struct BudgetCase {
    const char* locale;
    const char* shown; // the seeded 99.5 of "Dining out"
    const char16_t* reads;
    Decimal readsAs;
    const char16_t* refused;
    const char16_t* note;
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
    *out << c.locale;
}

class TypedBudget : public ::testing::TestWithParam<BudgetCase> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    // The visible budget row of a category.
    static QQuickItem* rowOf(const ShellHarness& shell, const char* category) {
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
            if (!item || !item->isVisible()) return nullptr;
            if (item->objectName() == QLatin1String("budgetRow") &&
                text(child(item, "budgetName")) == QLatin1String(category))
                return item;
            for (QQuickItem* c : item->childItems())
                if (QQuickItem* found = walk(c)) return found;
            return nullptr;
        };
        return walk(shell.window()->contentItem());
    }
    static std::optional<Decimal> budget(const ShellHarness& shell, const char* category) {
        for (const Category& c : shell.store->book().categories)
            if (c.name == QLatin1String(category)) return c.budget;
        return std::nullopt;
    }
    static void show(const ShellHarness& shell, Screen::Value screen) {
        nav(shell)->setScreen(screen);
        shell.settle();
    }
};

// A budget shows in the locale's form and, left alone, stays as it was; a
// limit typed in the locale's form is stored on Return; one that does not
// read is never stored, not on Return, not when its row scrolls away and not
// when the screen is left, and the row says why, also when it scrolls back.
TEST_P(TypedBudget, IsReadInTheLocaleAndNeverGuessed) {
    const BudgetCase& c = GetParam();
    ASSERT_TRUE(runsIn(c.locale));
    ShellHarness::Options o = seeded();
    o.seed = [](Store& store) {
        seed(store);
        // Enough rows that the list scrolls.
        Book book = store.book();
        for (int i = 1; i <= 20; ++i)
            book.categories.append(Category{QStringLiteral("Extra %1").arg(i), false, {}});
        store.setBook(book);
    };
    ShellHarness shell(o);
    show(shell, Screen::Value::accounts);
    QQuickItem* dining = rowOf(shell, "Dining out");
    ASSERT_TRUE(dining);
    EXPECT_EQ(text(child(dining, "budgetField")), QString::fromLatin1(c.shown));
    const Records seededRecords(shell.store->book());
    show(shell, Screen::Value::dashboard);
    EXPECT_TRUE(Records(shell.store->book()) == seededRecords);

    show(shell, Screen::Value::accounts);
    typeOver(shell, child(rowOf(shell, "Groceries"), "budgetField"), QString::fromUtf16(c.reads));
    shell.key(Qt::Key_Return);
    EXPECT_EQ(budget(shell, "Groceries"), c.readsAs);
    EXPECT_FALSE(child(rowOf(shell, "Groceries"), "budgetNote")->isVisible());

    const QString refused = QString::fromUtf16(c.refused);
    const QString note = QString::fromUtf16(c.note);
    typeOver(shell, child(rowOf(shell, "Dining out"), "budgetField"), refused);
    EXPECT_FALSE(child(rowOf(shell, "Dining out"), "budgetNote")->isVisible())
        << "nothing is judged while typing";
    shell.key(Qt::Key_Return);
    EXPECT_EQ(budget(shell, "Dining out"), "99.5"_dec);
    ASSERT_TRUE(child(rowOf(shell, "Dining out"), "budgetNote"));
    EXPECT_TRUE(child(rowOf(shell, "Dining out"), "budgetNote")->isVisible());
    EXPECT_EQ(text(child(rowOf(shell, "Dining out"), "budgetNote")), note);

    // Scrolled away (the row goes, and commits) and back.
    QQuickItem* list = shell.find("budgetsList");
    ASSERT_TRUE(list);
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
    shell.settle();
    ASSERT_FALSE(rowOf(shell, "Dining out"));
    EXPECT_EQ(budget(shell, "Dining out"), "99.5"_dec);
    list->setProperty("contentY", 0);
    shell.settle();
    dining = rowOf(shell, "Dining out");
    ASSERT_TRUE(dining);
    EXPECT_EQ(text(child(dining, "budgetField")), refused);
    EXPECT_TRUE(child(dining, "budgetNote")->isVisible());
    EXPECT_EQ(text(child(dining, "budgetNote")), note);

    show(shell, Screen::Value::dashboard);
    EXPECT_EQ(budget(shell, "Dining out"), "99.5"_dec);
    EXPECT_EQ(budget(shell, "Groceries"), c.readsAs);
}

INSTANTIATE_TEST_SUITE_P(en_US, TypedBudget,
                         ::testing::Values(BudgetCase{
                             "en_US", "99.50", u"1,234.56", "1234.56"_dec, u"12,50",
                             u"\u201C,\u201D groups thousands here. Type it like 1,234.56."}));
INSTANTIATE_TEST_SUITE_P(de_DE, TypedBudget,
                         ::testing::Values(BudgetCase{
                             "de_DE", "99,50", u"1.234,56", "1234.56"_dec, u"12.50",
                             u"\u201C.\u201D groups thousands here. Type it like 1.234,56."}));
INSTANTIATE_TEST_SUITE_P(fr_FR, TypedBudget,
                         ::testing::Values(BudgetCase{
                             "fr_FR", "99,50", u"1\u202F234,56", "1234.56"_dec, u"12,505",
                             u"Two decimals at most. Type it like 1\u202F234,56."}));
INSTANTIATE_TEST_SUITE_P(de_CH, TypedBudget,
                         ::testing::Values(BudgetCase{
                             "de_CH", "99.50", u"1'234.56", "1234.56"_dec, u"12,50",
                             u"Not an amount. Type it like 1\u2019234.56."}));

} // namespace

// The locale is the one ctest starts the process in; only the platform and
// the zone are pinned here.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/New_York");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    Appearance::install(nullptr);
    return RUN_ALL_TESTS();
}
