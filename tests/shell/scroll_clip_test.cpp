// Scrolling a screen never draws over the header or the sidebar. The window
// is drawn by Qt's software renderer (as on a machine without a GPU), and
// what is compared is what the renderer left in the window's backing store,
// frame after frame: the renderer redraws only what changed, so anything a
// scrolled item draws outside its clip stays there.
#include "tests/shell/shell_harness.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"
#include "ui/screen.h"

#include <QPainter>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Enough of everything that every list and page of the smallest window
// scrolls: accounts, bills active and finished, royalties expected and
// received, spending in many categories, transactions for a year.
Book tallBook() {
    Book book;
    for (int i = 0; i < 16; ++i)
        book.accounts.append(Account{.name = QStringLiteral("Account %1").arg(i + 1),
                                     .opening = Decimal(100 * (i + 1))});
    const QUuid account = book.accounts.first().id;
    const QDateTime now = Cal::now();
    QStringList spending;
    for (const Category& c : book.categories)
        if (!c.income && c.name != QLatin1String("Transfer")) spending.append(c.name);
    for (int i = 0; i < 400; ++i) {
        Transaction tx;
        tx.date = Cal::addDays(now, -i);
        tx.accountID = account;
        tx.payee = QStringLiteral("Payee %1").arg(i);
        tx.category = spending[i % spending.size()];
        tx.amount = -(Decimal(10 + i % 90) + "0.25"_dec);
        book.transactions.append(tx);
    }
    for (int i = 0; i < 30; ++i) {
        Bill bill;
        bill.name = QStringLiteral("Bill %1").arg(i + 1);
        bill.amount = Decimal(20 + i);
        bill.due = Cal::addDays(now, i * 3 - 10);
        bill.repeats = i < 24 ? Repeat::monthly : Repeat::once;
        bill.active = i < 24;
        bill.history.append({Cal::addDays(now, -i), bill.amount, Cal::addDays(now, -i)});
        book.bills.append(bill);
    }
    for (int i = 0; i < 30; ++i) {
        Royalty royalty;
        royalty.payer = QStringLiteral("Payer %1").arg(i + 1);
        royalty.expectedAmount = Decimal(50 + i);
        royalty.expectedDate = Cal::addDays(now, i * 5 - 40);
        if (i % 3 == 0) {
            royalty.status = RoyaltyStatus::received;
            royalty.receivedAmount = royalty.expectedAmount;
            royalty.receivedDate = Cal::addDays(now, -i);
        }
        book.royalties.append(royalty);
    }
    return book;
}

struct ScrollCase {
    const char* name;
    Screen::Value screen;
    const char* scroller; // object name of the Flickable that scrolls
};

struct Look {
    const char* id;
    double zoom;
    QSize window; // the smallest at 100 %, the default at 200 %
};

const ScrollCase kScreens[] = {
    {"Dashboard", Screen::Value::dashboard, "dashboardView"},
    {"Transactions", Screen::Value::register_, "registerList"},
    {"Bills", Screen::Value::bills, "billsList"},
    {"Royalties", Screen::Value::royalties, "royaltiesList"},
    {"Reports", Screen::Value::reports, "reportsView"},
    {"Accounts", Screen::Value::accounts, "accountsList"},
    {"Budgets", Screen::Value::accounts, "budgetsList"},
    {"Calendar", Screen::Value::calendar, "calendarPage"},
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.id << " at " << look.zoom * 100 << " %";
}

class ScrollClip : public ::testing::TestWithParam<std::tuple<ScrollCase, Look>> {
protected:
    FixedClock clock{newYorkTime(2026, 3, 11, 10), newYorkZone()};
    ScopedClock pin{clock};
};

// The part of the picture under the item, in device pixels.
QImage under(const QImage& picture, QQuickItem* item) {
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const double dpr = picture.devicePixelRatio();
    return picture.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect());
}

// Scrolls to y and lets the window draw the frame that shows it.
bool scrollTo(QQuickWindow* window, QQuickItem* scroller, double y) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    scroller->setProperty("contentY", y);
    return swapped.wait(2000);
}

TEST_P(ScrollClip, ScrollingLeavesTheHeaderAndTheSidebarAsTheyWere) {
    const auto& [c, look] = GetParam();
    ShellHarness::Options options;
    options.look = QString::fromLatin1(look.id);
    options.zoom = look.zoom;
    options.size = look.window;
    options.seed = [](Store& store) { store.setBook(tallBook()); };
    ShellHarness shell(options);
    QQuickWindow* window = shell.window();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    shell.nav()->setProperty("screen", QVariant::fromValue(c.screen));
    shell.settle();

    QQuickItem* header = shell.find(QStringLiteral("header"));
    QQuickItem* sidebar = shell.find(QStringLiteral("sidebar"));
    auto* scroller = qobject_cast<QQuickItem*>(shell.find(QString::fromLatin1(c.scroller)));
    ASSERT_TRUE(header && sidebar && scroller);
    const auto room = [scroller] {
        return scroller->property("contentHeight").toDouble() - scroller->height();
    };
    // The calendar scrolls in a month of six weeks.
    for (int month = 0; month < 12 && room() <= 0; ++month) {
        QObject* calendar =
            shell.find(QStringLiteral("calendarView"))->property("model").value<QObject*>();
        QMetaObject::invokeMethod(calendar, "nextMonth");
        shell.settle();
    }
    ASSERT_GT(room(), 20) << "the screen does not scroll";

    const QImage before = shown(window);
    const QImage headerBefore = under(before, header);
    const QImage sidebarBefore = under(before, sidebar);

    // Down in steps of a wheel notch, then back up.
    QList<double> stops;
    const double top = scroller->property("originY").toDouble();
    for (double y = 13; y < room(); y += 37)
        stops.append(top + y);
    stops.append(top + room());
    for (double y = room() - 29; y > 0; y -= 53)
        stops.append(top + y);
    stops.append(top);
    for (const double y : stops) {
        ASSERT_TRUE(scrollTo(window, scroller, y)) << "at " << y;
        const QImage now = shown(window);
        ASSERT_TRUE(under(now, header) == headerBefore) << "at " << y;
        ASSERT_TRUE(under(now, sidebar) == sidebarBefore) << "at " << y;
    }
    // Back where it started, the whole window is as it was: nothing drew
    // twice over what was not drawn again. A list may come back a few
    // points off, as its rows' heights become known; its own rows are left
    // out then.
    QImage after = shown(window);
    QImage start = before;
    if (scroller->inherits("QQuickListView")) {
        const QRectF view =
            scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        for (QImage* picture : {&after, &start}) {
            QPainter painter(picture);
            painter.fillRect(view, Qt::magenta);
        }
    }
    EXPECT_TRUE(after == start);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollClip,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values(Look{"studio", 1, QSize(900, 600)},
                                                              Look{"carbon", 1, QSize(900, 600)},
                                                              Look{"studio", 2, QSize(1380, 900)},
                                                              Look{"carbon", 2, QSize(1380, 900)})),
                         [](const auto& info) {
                             const Look& look = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + look.id +
                                    "_" + std::to_string(int(look.zoom * 100));
                         });

} // namespace
