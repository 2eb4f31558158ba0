// At launch the desktop is asked once for notifications: after the window's
// first frame, once the event loop is done with it, or at the deadline when
// no frame comes, and never again, whichever of the two comes second.
#include "shell/firstnotifications.h"

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"
#include "tests/support/times.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// What happens next, and how often the desktop has been asked after it.
struct Step {
    enum What { frame, launch, loop, deadline } what;
    int asked;
};

struct Order {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Order& order, std::ostream* out) {
    *out << order.name;
}

class FirstNotificationsTest : public ::testing::TestWithParam<Order> {
protected:
    FixedClock clock{newYorkTime(2026, 5, 10, 10), newYorkZone()};
    ScopedClock pin{clock};
    QTemporaryDir folder;
    Settings settings{folder.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    Store store{settings, owner, notifications, folder.filePath(QStringLiteral("data"))};
};

TEST_P(FirstNotificationsTest, AskOnce) {
    FirstNotifications first(store, 50ms);
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        SCOPED_TRACE(i);
        switch (step.what) {
        case Step::frame:
            first.frameDrawn();
            break;
        case Step::launch:
            first.launchFinished();
            break;
        case Step::loop:
            // What was queued runs; timers do not.
            QCoreApplication::sendPostedEvents();
            break;
        case Step::deadline:
            ASSERT_TRUE(QTest::qWaitFor([&] { return !first.deadlineAhead(); }));
            break;
        }
        EXPECT_EQ(notifications.permissionRequests(), step.asked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FirstNotificationsTest,
    ::testing::Values(
        Order{"drawn before launch finished: at once, with no deadline",
              {{Step::frame, 0},
               {Step::launch, 1},
               {Step::frame, 1},
               {Step::loop, 1},
               {Step::deadline, 1}}},
        Order{"drawn after launch: once the frame is handled, not again at the deadline",
              {{Step::launch, 0},
               {Step::frame, 0},
               {Step::loop, 1},
               {Step::frame, 1},
               {Step::deadline, 1},
               {Step::loop, 1}}},
        Order{"never drawn in time: at the deadline, not again at the frame",
              {{Step::launch, 0},
               {Step::loop, 0},
               {Step::deadline, 1},
               {Step::frame, 1},
               {Step::loop, 1},
               {Step::launch, 1}}}));

} // namespace
