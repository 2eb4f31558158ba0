// The Calendar and Reports screens in the real main window, driven as the
// user would: the chevrons and "Today", a day's tool tip, the period picker,
// and text from the book drawn as written.
#include "tests/shell/shell_harness.h"
#include "ui/rootstate.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QQmlProperty>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Wednesday 11 March 2026, 10:00 in New York.
QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10);
}

const QString markupBill = QStringLiteral("<b>Rent</b>");
const QString markupCategory = QStringLiteral("<h1>Groceries</h1>");

// A bill whose name looks like markup due on the 20th, a deposit and an
// expense with a markup category on the 9th, and a transfer on the 10th.
void seedBook(Store& store) {
    const QList<Account> accounts = store.activeAccounts();
    Bill rent;
    rent.name = markupBill;
    rent.amount = "1200"_dec;
    rent.due = newYorkTime(2026, 3, 20, 12);
    store.saveBill(rent);
    store.add(Transaction{.date = newYorkTime(2026, 3, 9, 12),
                          .accountID = accounts[0].id,
                          .amount = "800"_dec,
                          .payee = "Client",
                          .category = "Royalties",
                          .kind = TxKind::deposit});
    store.add(Transaction{.date = newYorkTime(2026, 3, 9, 12),
                          .accountID = accounts[0].id,
                          .amount = "-0.01"_dec,
                          .payee = "Shop",
                          .category = markupCategory});
    store.transfer(accounts[0].id, accounts[1].id, "40"_dec, newYorkTime(2026, 3, 10, 12), {});
}

class CalendarReportsWindow : public ::testing::Test {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};

    static ShellHarness::Options options() {
        ShellHarness::Options o;
        o.seed = seedBook;
        return o;
    }
    static void show(const ShellHarness& shell, Screen::Value screen) {
        qobject_cast<RootState*>(shell.nav())->setScreen(screen);
        shell.settle();
    }
    static QString text(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The visible items with that object name under `root`, in tree order.
    static QList<QQuickItem*> all(QQuickItem* root, const QString& name) {
        QList<QQuickItem*> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item || !item->isVisible()) return;
            if (item->objectName() == name) out.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        return out;
    }
    static QQuickItem* first(QQuickItem* root, const QString& name) {
        const QList<QQuickItem*> found = all(root, name);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QQuickItem* withText(QQuickItem* root, const QString& name, const QString& t) {
        for (QQuickItem* item : all(root, name))
            if (text(item) == t) return item;
        return nullptr;
    }
};

} // namespace

TEST_F(CalendarReportsWindow, CalendarStepsMonthsAndShowsEveryItemOfADayAsWritten) {
    ShellHarness shell(options());
    show(shell, Screen::Value::calendar);
    QQuickItem* root = shell.window()->contentItem();

    EXPECT_EQ(text(shell.find("monthTitle")), "MARCH 2026");
    EXPECT_EQ(text(shell.find("monthSummary")),
              "Bills this month: $1,200.00   \u00B7   Royalties expected: $0.00");
    const QList<QQuickItem*> weekdays = all(root, "weekdayLabel");
    ASSERT_EQ(weekdays.size(), 7);
    EXPECT_EQ(text(weekdays.first()), "SUN");
    // 1 March 2026 is a Sunday: no blanks, 31 days.
    EXPECT_EQ(all(root, "dayCell").size(), 31);
    EXPECT_TRUE(all(root, "blankCell").isEmpty());

    // The 9th: money in and out; the 10th, transfers only, shows nothing.
    const QList<QQuickItem*> days = all(root, "dayCell");
    const QStringList ninth = {text(all(days[8], "itemTitle").value(0)),
                               text(all(days[8], "itemTitle").value(1))};
    EXPECT_EQ(ninth, QStringList({"Money in", "Money out"}));
    EXPECT_EQ(text(all(days[8], "itemAmount").value(1)), "$0.01");
    EXPECT_TRUE(all(days[9], "itemBar").isEmpty());
    EXPECT_TRUE(all(days[9], "itemTitle").isEmpty());

    QQuickItem* rent = withText(days[19], "itemTitle", markupBill);
    ASSERT_TRUE(rent);
    EXPECT_EQ(QQmlProperty::read(rent, "textFormat").toInt(), 0); // Text.PlainText
    EXPECT_EQ(rent->property("lineCount").toInt(), 1);

    // Hovering the 20th lists its items, the tags drawn as written.
    QTest::mouseMove(
        shell.window(),
        days[19]->mapToScene(QPointF(days[19]->width() / 2, days[19]->height() / 2)).toPoint());
    // The tip comes after the pointer has rested a while.
    QQuickItem* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tip = shell.find("toolTipText")) != nullptr; }))
        << "no tip";
    // (The name and the amount each keep their own direction.)
    EXPECT_EQ(text(tip), QChar(0x2068) + markupBill + QChar(0x2069) + ": " + QChar(0x2068) +
                             "$1,200.00" + QChar(0x2069));
    EXPECT_EQ(QQmlProperty::read(tip, "textFormat").toInt(), 0);

    shell.click(shell.find("nextMonthKey"));
    EXPECT_EQ(text(shell.find("monthTitle")), "APRIL 2026");
    EXPECT_EQ(all(root, "dayCell").size(), 30);
    shell.click(shell.find("previousMonthKey"));
    shell.click(shell.find("previousMonthKey"));
    EXPECT_EQ(text(shell.find("monthTitle")), "FEBRUARY 2026");
    shell.click(shell.find("todayKey"));
    EXPECT_EQ(text(shell.find("monthTitle")), "MARCH 2026");
    // Today, the 11th, sits on a lit capsule; the days around it do not.
    const QList<QQuickItem*> back = all(root, "dayCell");
    ASSERT_EQ(back.size(), 31);
    for (int i : {9, 10, 11}) {
        QQuickItem* capsule = first(back[i], "dayCapsule");
        ASSERT_TRUE(capsule);
        EXPECT_EQ(capsule->property("color").value<QColor>().alpha() > 0, i == 10) << i;
    }
}

// When the Reports screen is taller than the window its scroll bar shows,
// and every panel ends before it; with room to spare the bar is hidden and
// its room stays empty: a page whose width followed the bar would change
// its height with it, and with that whether the bar shows.
TEST_F(CalendarReportsWindow, ReportsLeaveTheScrollBarItsWidth) {
    for (const QSize window : {QSize(1180, 760), QSize(1380, 1400)}) {
        SCOPED_TRACE(window.height());
        ShellHarness::Options o;
        o.size = window;
        // Spending this month in a dozen categories: a list taller than
        // the smallest window's page.
        o.seed = [](Store& store) {
            Book book = store.book();
            for (int i = 0; i < 12; ++i)
                book.transactions.append(Transaction{.date = newYorkTime(2026, 3, 2 + i, 12),
                                                     .accountID = book.accounts[0].id,
                                                     .amount = "-12.50"_dec,
                                                     .payee = "Shop",
                                                     .category = book.categories[4 + i].name});
            store.setBook(book);
        };
        ShellHarness shell(o);
        show(shell, Screen::Value::reports);
        QQuickItem* view = shell.find("reportsView");
        QQuickItem* bar = shell.find("reportsScrollBar", false);
        ASSERT_TRUE(view && bar);
        const bool scrolls = window.height() < 1000;
        ASSERT_EQ(bar->isVisible(), scrolls);
        ASSERT_EQ(view->property("contentHeight").toReal() > view->height(), scrolls);
        ASSERT_GT(bar->width(), 0);
        const qreal end = view->width() - bar->width();
        // Where the bar stands, shown or not.
        EXPECT_NEAR(bar->mapToItem(view, QPointF()).x(), end, 0.5);
        for (const char* name : {"reportsHeader", "incomeTile", "spendingTile", "netTile",
                                 "shareTile", "chartPanel", "incomeBars", "spendingBars"}) {
            QQuickItem* panel = shell.find(QString::fromLatin1(name));
            ASSERT_TRUE(panel) << name;
            const qreal right = panel->mapToItem(view, QPointF(panel->width(), 0)).x();
            EXPECT_LE(right, end) << name;
            // The last of each row reaches the bar's place.
            if (QByteArray(name) == "reportsHeader" || QByteArray(name) == "shareTile" ||
                QByteArray(name) == "chartPanel" || QByteArray(name) == "spendingBars") {
                EXPECT_GT(right, end - 4) << name;
            }
        }
    }
}

TEST_F(CalendarReportsWindow, SixWeeksInTheSmallestWindowScrollToTheLastDay) {
    ShellHarness::Options o = options();
    o.size = QSize(1180, 760);
    ShellHarness shell(o);
    show(shell, Screen::Value::calendar);
    // May 2026 starts on a Friday: five blanks and 31 days.
    shell.click(shell.find("nextMonthKey"));
    shell.click(shell.find("nextMonthKey"));
    ASSERT_EQ(text(shell.find("monthTitle")), "MAY 2026");
    QQuickItem* page = shell.find("calendarPage");
    ASSERT_TRUE(page);
    const QList<QQuickItem*> days = all(shell.window()->contentItem(), "dayCell");
    ASSERT_EQ(days.size(), 31);
    const auto bottom = [&] {
        return days.last()->mapToItem(page, QPointF(0, days.last()->height())).y();
    };
    ASSERT_GT(bottom(), page->height());

    // The page's own scroll bar takes it down (the wheel goes to the
    // window's page first, which scrolls at this size too).
    QQuickItem* bar = shell.find("calendarScrollBar");
    ASSERT_TRUE(bar);
    for (int i = 0; i < 12; ++i)
        QMetaObject::invokeMethod(bar, "increase");
    shell.settle();
    EXPECT_LE(bottom(), page->height() + 0.5);
    EXPECT_GT(page->property("contentY").toReal(), 0);
}

TEST_F(CalendarReportsWindow, ReportsFollowThePeriodPickerAndDrawCategoriesAsWritten) {
    ShellHarness shell(options());
    show(shell, Screen::Value::reports);

    const auto tile = [&](const char* name) {
        return text(first(shell.find(QString::fromLatin1(name)), "tileValue"));
    };
    EXPECT_EQ(tile("incomeTile"), "$800.00");
    EXPECT_EQ(tile("spendingTile"), "$0.01");
    EXPECT_EQ(tile("netTile"), "+$799.99");
    EXPECT_EQ(tile("shareTile"), "100%");

    QQuickItem* spending = shell.find("spendingBars");
    ASSERT_TRUE(spending);
    QQuickItem* name = withText(spending, "categoryName", markupCategory);
    ASSERT_TRUE(name);
    EXPECT_EQ(QQmlProperty::read(name, "textFormat").toInt(), 0);
    EXPECT_EQ(name->property("lineCount").toInt(), 1);
    // The only spending category takes the whole track.
    QQuickItem* bar = first(spending, "shareBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->width(), bar->parentItem()->width());
    EXPECT_GT(bar->width(), 100);

    // "Last year": nothing in it.
    shell.click(shell.find("segment_4"));
    EXPECT_EQ(shell.find("periodPicker")->property("currentIndex").toInt(), 4);
    EXPECT_EQ(tile("incomeTile"), "$0.00");
    EXPECT_EQ(tile("shareTile"), "\u2014");
    EXPECT_EQ(text(first(spending, "emptyNote")), "Nothing in this period.");
    EXPECT_TRUE(all(spending, "categoryRow").isEmpty());
}
