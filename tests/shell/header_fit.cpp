// The header always fits: at every zoom step, in the smallest and the
// default window, with totals from nothing to the largest the header is
// made for, every item lies inside the header panel of the laid-out page,
// and the title shows whole.
// Run once per locale (ctest runs it in en_US and in de_DE).
#include "tests/shell/shell_harness.h"

#include "book/money.h"
#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"


#include <gtest/gtest.h>

namespace {

struct Totals {
    const char* name;
    Decimal balance;
    Decimal due;       // one active bill due tomorrow, if not zero
    Decimal royalties; // one expected royalty, if not zero
};

struct FitCase {
    Totals totals;
    QSize window;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.totals.name << " in " << c.window.width() << "x" << c.window.height();
}

QDateTime pinnedNow() {
    return newYorkTime(2026, 3, 11, 10);
}

class HeaderFit : public ::testing::TestWithParam<FitCase> {
protected:
    FixedClock clock{pinnedNow(), newYorkZone()};
    ScopedClock pin{clock};
};

// The item's bounds in another item's coordinates.
QRectF boundsIn(QQuickItem* item, QQuickItem* in) {
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

TEST_P(HeaderFit, EveryItemLiesInsideTheHeaderAtEveryZoom) {
    const FitCase c = GetParam();
    ShellHarness::Options options;
    options.size = c.window;
    options.seed = [&c](Store& store) {
        Account account = store.activeAccounts().first();
        account.opening = c.totals.balance;
        store.saveAccount(account);
        if (c.totals.due.sign() != 0) {
            Bill bill;
            bill.name = QStringLiteral("Rent");
            bill.amount = c.totals.due;
            bill.due = Cal::addDays(Cal::startOfToday(), 1);
            store.saveBill(bill);
        }
        if (c.totals.royalties.sign() != 0) {
            Royalty royalty;
            royalty.expectedAmount = c.totals.royalties;
            royalty.expectedDate = Cal::addDays(Cal::now(), 30);
            store.saveRoyalty(royalty);
        }
    };
    ShellHarness shell(options);
    const QStringList values{Money::s(c.totals.balance), Money::s(c.totals.due),
                             Money::s(c.totals.royalties)};

    for (const int percent : {85, 100, 115, 130, 150, 175, 200}) {
        SCOPED_TRACE(percent);
        shell.settings->setValue(QStringLiteral("vlq.zoom"), percent / 100.0);
        shell.settle();
        QQuickItem* page = shell.find("zoomPage");
        QQuickItem* header = shell.find("header");
        ASSERT_TRUE(page && header);

        // The page is laid out at the window's width over the zoom, never
        // narrower than 1180: what does not fit the window scrolls, as the
        // zoom host does for the whole page.
        const double zoom = percent / 100.0;
        const double expectedPage = std::max(shell.window()->contentItem()->width() / zoom, 1180.0);
        EXPECT_NEAR(page->width(), expectedPage, 0.5);
        const QRectF onPage = boundsIn(header, page);
        EXPECT_GE(onPage.left(), 0);
        EXPECT_LE(onPage.right(), page->width() + 0.5);

        for (const char* name : {"titleBlock", "lcd", "total", "dueSoon", "royaltiesDue",
                                 "moneyInKey", "moneyOutKey", "transferKey", "themePicker"}) {
            SCOPED_TRACE(name);
            QQuickItem* item = shell.find(QString::fromLatin1(name));
            ASSERT_TRUE(item);
            const QRectF r = boundsIn(item, header);
            EXPECT_GE(r.left(), -0.5);
            EXPECT_LE(r.right(), header->width() + 0.5);
            EXPECT_GE(r.top(), -0.5);
            EXPECT_LE(r.bottom(), header->height() + 0.5);
        }
        // The keys and the picker keep their size; the LCD all its digits.
        for (const char* name : {"moneyInKey", "moneyOutKey", "transferKey"}) {
            QQuickItem* key = shell.find(QString::fromLatin1(name));
            EXPECT_DOUBLE_EQ(key->width(), key->implicitWidth()) << name;
        }
        EXPECT_DOUBLE_EQ(shell.find("themePicker")->width(), 150);
        // The title always shows whole: the lines under it and the
        // read-out's size give way first.
        QQuickItem* title = shell.find(QStringLiteral("headerTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("text").toString(), "VLQ TILLORA");
        EXPECT_FALSE(title->property("truncated").toBool());
        EXPECT_GE(title->width() + 0.5, title->implicitWidth());
        EXPECT_LE(boundsIn(title, header).right(), header->width() + 0.5);
        int i = 0;
        for (const char* name : {"total", "dueSoon", "royaltiesDue"}) {
            QQuickItem* figure = shell.find(QString::fromLatin1(name));
            EXPECT_EQ(figure->property("text").toString(), values[i++]) << name;
            EXPECT_FALSE(figure->property("truncated").toBool()) << name;
            EXPECT_GE(figure->width() + 0.5, figure->implicitWidth()) << name;
        }
    }
}

const Totals kNothing{"nothing", "0"_dec, "0"_dec, "0"_dec};
const Totals kLargest{"largest", "99999999999.99"_dec, "99999999999.99"_dec, "99999999999.99"_dec};
const Totals kLargestOwed{"largest owed", "-99999999999.99"_dec, "99999999999.99"_dec,
                          "99999999999.99"_dec};
const Totals kOrdinary{"ordinary", "16567.99"_dec, "256.50"_dec, "624.80"_dec};

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderFit,
    ::testing::Values(FitCase{kNothing, QSize(900, 600)}, FitCase{kNothing, QSize(1380, 900)},
                      FitCase{kOrdinary, QSize(900, 600)}, FitCase{kOrdinary, QSize(1380, 900)},
                      FitCase{kLargest, QSize(900, 600)}, FitCase{kLargest, QSize(1380, 900)},
                      FitCase{kLargestOwed, QSize(900, 600)},
                      FitCase{kLargestOwed, QSize(1380, 900)}),
    [](const auto& info) {
        std::string name = info.param.totals.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name + "_" + std::to_string(info.param.window.width());
    });

// The case the header is tested against: the locale the figures are in.
TEST(HeaderFitLocale, FiguresAreInTheLocaleOfTheRun) {
    const QString text = Money::s("99999999999.99"_dec);
    if (Money::userLocaleId().startsWith(QLatin1String("de")))
        EXPECT_TRUE(text.contains(QStringLiteral("99.999.999.999,99"))) << text.toStdString();
    else
        EXPECT_EQ(text, "$99,999,999,999.99");
}

} // namespace
