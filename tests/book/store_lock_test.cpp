#include "tests/book/store_fixture.h"

using namespace storetest;

namespace {

using StoreLock = StoreTest;

TEST_F(StoreLock, PreferenceDecidesTheLockAtStartUp) {
    EXPECT_FALSE(open()->locked());
    settings->setValue("requireUnlock", true);
    EXPECT_TRUE(open()->locked());
}

struct UnlockCase {
    const char* label;
    bool available;
    std::optional<bool> answer; // none: no prompt expected
    bool lockedAfter;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreUnlock : public StoreTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(StoreUnlock, OnlyAnOwnerWhoAuthenticatedOpensTheLock) {
    const UnlockCase c = GetParam();
    settings->setValue("requireUnlock", true);
    owner.available = c.available;
    auto store = open();
    SignalCounter changes(store.get(), &Store::lockedChanged);

    store->unlock();
    if (!c.answer) {
        EXPECT_TRUE(owner.reasons.isEmpty());
        EXPECT_FALSE(owner.pending);
    } else {
        EXPECT_EQ(owner.reasons, QStringList({"Open your Tillora"}));
        owner.answer(*c.answer);
        // The answer takes effect from the event loop, not inside the reply.
        EXPECT_TRUE(store->locked());
    }
    QCoreApplication::processEvents(); // the queued answer
    EXPECT_EQ(store->locked(), c.lockedAfter);
    EXPECT_EQ(changes.count(), c.lockedAfter ? 0 : 1);

    if (c.lockedAfter && c.available) {
        // The lock screen may ask again.
        store->unlock();
        EXPECT_EQ(owner.reasons.size(), 2);
        owner.answer(true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(store->locked());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StoreUnlock,
                         ::testing::Values(UnlockCase{"Yes", true, true, false},
                                           UnlockCase{"No", true, false, true},
                                           UnlockCase{"CannotAuthenticate", false, {}, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreLock, SwitchingThePreferenceOnKeepsItOnlyAfterTheOwnerSaidYes) {
    auto store = open();
    SignalCounter changes(store.get(), &Store::requireUnlockChanged);
    const auto kept = [&] {
        return Settings(tmp.filePath("settings.ini")).boolValue("requireUnlock");
    };

    // Nothing can check the owner here: nothing is asked, nothing kept.
    owner.available = false;
    store->setRequireUnlock(true);
    EXPECT_TRUE(owner.reasons.isEmpty());
    EXPECT_FALSE(store->requireUnlock());
    EXPECT_EQ(changes.count(), 1); // a bound switch hears it and flips back

    // The owner is asked as the lock screen will ask; a no keeps it off.
    owner.available = true;
    store->setRequireUnlock(true);
    EXPECT_EQ(owner.reasons, QStringList({"Open your Tillora"}));
    EXPECT_FALSE(store->requireUnlock()) << "not before the answer";
    owner.answer(false);
    EXPECT_FALSE(store->requireUnlock());
    EXPECT_FALSE(kept());

    // A yes keeps it, and locks nothing now.
    store->setRequireUnlock(true);
    const int before = changes.count();
    owner.answer(true);
    EXPECT_TRUE(store->requireUnlock());
    EXPECT_TRUE(kept());
    EXPECT_EQ(changes.count(), before + 1);
    EXPECT_FALSE(store->locked());

    // Off needs no one, even where nothing can check the owner.
    owner.available = false;
    store->setRequireUnlock(false);
    EXPECT_FALSE(store->requireUnlock());
    EXPECT_FALSE(kept());

    // A yes that comes after the switch went off again is not an answer to it.
    owner.available = true;
    store->setRequireUnlock(true);
    store->setRequireUnlock(false);
    owner.answer(true);
    EXPECT_FALSE(store->requireUnlock());
    EXPECT_FALSE(kept());
}

TEST_F(StoreLock, NotificationPermissionIsAskedOnce) {
    auto store = open();
    store->requestNotifications();
    EXPECT_EQ(notifications.permissionRequests(), 1);
}

TEST_F(StoreLock, SharedIsAWeakReference) {
    EXPECT_EQ(Store::shared(), nullptr);
    {
        auto store = open();
        Store::setShared(store.get());
        EXPECT_EQ(Store::shared(), store.get());
    }
    EXPECT_EQ(Store::shared(), nullptr);
}

} // namespace
