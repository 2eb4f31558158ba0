// The Dashboard with the process's TZ set to a value that the C library
// reads and Qt does not (each CTest entry sets one): this month's figures
// and the days of the latest transactions are those of the zone the C
// library uses, as the rest of the desktop shows them.
#include "screens/dashboard.h"

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/unreadzones.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

class UnreadZoneDashboard : public ::testing::TestWithParam<UnreadZone> {
protected:
    void SetUp() override {
        ASSERT_FALSE(QTimeZone::systemTimeZone().isValid()) << "Qt reads this TZ: nothing to test";
        ASSERT_TRUE(tmp.isValid());
        store = std::make_unique<Store>(settings, owner, notifications,
                                        tmp.filePath(QStringLiteral("data")));
    }

    static QStringList column(KeyedListModel* list, const char* role) {
        QStringList out;
        for (const QVariantMap& row : list->rows())
            out.append(row.value(QLatin1String(role)).toString());
        return out;
    }

    QTemporaryDir tmp;
    PinnedNow clock{cLibraryTime(2026, 3, 11, 15)};
    ScopedClock pin{clock};
    Settings settings{tmp.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
};

TEST_P(UnreadZoneDashboard, ShowsThisMonthAndTheDaysOfThatZone) {
    const QUuid account = store->book().accounts.first().id;
    const auto tx = [&](const QDateTime& date, Decimal amount) {
        return Transaction{.date = date,
                           .accountID = account,
                           .amount = amount,
                           .payee = QStringLiteral("Shop"),
                           .category = QStringLiteral("Groceries")};
    };
    Book book = store->book();
    // Newest first, as the book keeps them. In New York the evening is the
    // next day in UTC; at Lord Howe the morning is the day before.
    book.transactions = {
        tx(cLibraryTime(2026, 4, 1, 0), "-5"_dec),
        tx(cLibraryTime(2026, 3, 31, 23, 59, 59), "-250.50"_dec),
        tx(cLibraryTime(2026, 3, 2, 9), "1000"_dec),
        tx(cLibraryTime(2026, 2, 28, 23, 59, 59), "77"_dec),
    };
    store->setBook(book);

    DashboardModel model;
    model.setStore(store.get());
    EXPECT_EQ(model.inThisMonth(), "$1,000.00");
    EXPECT_EQ(model.outThisMonth(), "$250.50");
    EXPECT_EQ(model.netThisMonth(), "+$749.50");
    EXPECT_EQ(column(model.latest(), "dateText"),
              (QStringList{"Apr 1", "Mar 31", "Mar 2", "Feb 28"}));
}

INSTANTIATE_TEST_SUITE_P(Unread, UnreadZoneDashboard,
                         ::testing::ValuesIn(unreadZonesOfThisProcess()),
                         [](const ::testing::TestParamInfo<UnreadZone>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
