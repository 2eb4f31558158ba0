// The privacy lock screen over a fake owner check that says yes, no, or
// that it cannot check at all; and the secret prompt the owner check asks
// for.
#include "tests/shell/shell_harness.h"
#include "tests/support/decimal.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
ShellHarness::Options locked() {
    ShellHarness::Options options;
    options.requireUnlock = true;
    options.seed = [](Store& store) {
        Transaction tx;
        tx.date = QDateTime::currentDateTimeUtc();
        tx.accountID = store.activeAccounts().first().id;
        tx.amount = "1234.56"_dec;
        tx.payee = QStringLiteral("Secret payee");
        store.add(tx);
    };
    return options;
}

// Nothing of the book is drawn: no header, no totals, no sidebar, no screen.
void expectNothingOfTheBook(const ShellHarness& shell) {
    for (const char* name : {"header", "total", "sidebar", "content"})
        EXPECT_FALSE(shell.find(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(shell.findText(QStringLiteral("$1,234.56")));
}
} // namespace

TEST(LockScreen, AsksOnAppearingAndOpensOnlyOnYes) {
    ShellHarness shell(locked());
    ASSERT_TRUE(shell.find("lockScreen"));
    expectNothingOfTheBook(shell);
    // The prompt came up without a click.
    EXPECT_EQ(shell.owner.reasons, QList<QString>{"Open your Tillora"});

    shell.owner.answer(false);
    shell.settle();
    EXPECT_TRUE(shell.store->locked());
    ASSERT_TRUE(shell.find("lockScreen"));
    expectNothingOfTheBook(shell);

    // The look's prominent key, and Unlock asks again.
    EXPECT_TRUE(shell.find("unlockButton")->property("lit").toBool());
    shell.click(shell.find("unlockButton"));
    EXPECT_EQ(shell.owner.reasons.size(), 2);
    shell.owner.answer(true);
    shell.settle();
    EXPECT_FALSE(shell.find("lockScreen"));
    EXPECT_TRUE(shell.find("header"));
    EXPECT_TRUE(shell.find("mainLayout"));
}

TEST(LockScreen, ANewLookAsksAgainWhileLocked) {
    ShellHarness shell(locked());
    shell.owner.answer(false);
    shell.settle();
    shell.chooseMenuItem("Theme", "Graphite");
    EXPECT_TRUE(shell.find("lockScreen"));
    EXPECT_EQ(shell.owner.reasons.size(), 2);
}

TEST(LockScreen, SaysSoPlainlyAndOffersNoWayInWhenTheOwnerCannotBeChecked) {
    ShellHarness::Options options = locked();
    ShellHarness shell(options);
    shell.owner.answer(false);
    shell.owner.available = false;
    shell.chooseMenuItem("Theme", "Ice Blue"); // a fresh lock screen asks again
    EXPECT_EQ(shell.owner.reasons.size(), 1);  // ... but nothing can be asked
    EXPECT_TRUE(shell.find("cannotAuthenticate"));
    EXPECT_FALSE(shell.find("unlockButton"));
    EXPECT_FALSE(shell.find("secretPrompt"));
    expectNothingOfTheBook(shell);
}

TEST(LockScreen, ThePromptHandsTheSecretOverOrCancels) {
    ShellHarness shell(locked());
    EXPECT_FALSE(shell.find("secretPrompt"));

    std::optional<QString> given = QStringLiteral("<none>");
    shell.lock.ask("Open your Tillora", "Password: ", false, false,
                   [&](std::optional<QString> secret) { given = secret; });
    shell.settle();
    ASSERT_TRUE(shell.find("secretPrompt"));
    EXPECT_TRUE(shell.findText("Open your Tillora"));
    EXPECT_FALSE(shell.find("unlockButton"));
    QQuickItem* field = shell.find("secretField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("placeholderText").toString(), "Password:");
    EXPECT_EQ(field->property("echoMode").toInt(), 2); // TextInput.Password
    shell.type("hunter2");
    shell.key(Qt::Key_Return);
    ASSERT_TRUE(given);
    EXPECT_EQ(*given, "hunter2");
    EXPECT_TRUE(shell.find("secretField", false)->property("text").toString().isEmpty());
    // Up until the owner check is over.
    EXPECT_TRUE(shell.find("secretPrompt"));
    shell.lock.ended();
    shell.settle();
    EXPECT_FALSE(shell.find("secretPrompt"));

    shell.lock.ask("Open your Tillora", "Password: ", false, false,
                   [&](std::optional<QString> secret) { given = secret; });
    shell.settle();
    shell.click(shell.findText("Cancel"));
    EXPECT_FALSE(given);
    EXPECT_FALSE(shell.find("secretPrompt"));
}

TEST(LockScreen, ANewPromptCancelsOneStillWaiting) {
    LockModel lock;
    int cancelled = 0;
    lock.ask("r", "p", false, false, [&](std::optional<QString> s) { cancelled += !s; });
    lock.ask("r", "p", false, false, [](std::optional<QString>) {});
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(lock.asking());
}

TEST(OwnerPrompt, OverTheOpenBookItTakesTheKeysAndHandsTheSecretOverOrCancels) {
    // Switching the lock on asks the owner while the book shows.
    ShellHarness shell({});
    shell.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
    ASSERT_TRUE(shell.find("mainLayout"));
    EXPECT_FALSE(shell.find("secretPrompt"));

    std::optional<QString> given = QStringLiteral("<none>");
    const auto ask = [&] {
        shell.lock.ask("Open your Tillora", "Password: ", false, false,
                       [&](std::optional<QString> secret) { given = secret; });
        shell.settle();
    };
    ask();
    ASSERT_TRUE(shell.find("secretPrompt"));
    EXPECT_TRUE(shell.findText("Open your Tillora"));
    QQuickItem* field = shell.find("secretField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("echoMode").toInt(), 2); // TextInput.Password
    // Tab stays in the prompt: nothing behind it takes the keys.
    for (int i = 0; i < 4; ++i) {
        shell.key(Qt::Key_Tab);
        QQuickItem* focused = shell.window()->activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(shell.find("secretPrompt")->isAncestorOf(focused) ||
                    focused == shell.find("secretPrompt"));
    }
    field->forceActiveFocus();
    shell.type("hunter2");
    shell.key(Qt::Key_Return);
    ASSERT_TRUE(given);
    EXPECT_EQ(*given, "hunter2");
    shell.lock.ended();
    shell.settle();
    EXPECT_FALSE(shell.find("secretPrompt"));

    // Escape cancels, and the next question comes up again.
    ask();
    ASSERT_TRUE(shell.find("secretPrompt"));
    shell.key(Qt::Key_Escape);
    EXPECT_FALSE(given);
    EXPECT_FALSE(shell.find("secretPrompt"));
    given = QStringLiteral("<none>");
    ask();
    ASSERT_TRUE(shell.find("secretPrompt"));
    shell.click(shell.findText("Cancel"));
    EXPECT_FALSE(given);
}

// An answer is checked with the prompt still up, with nothing to type,
// cancel or unlock meanwhile; turned down, it is asked for again, saying
// so, with the keyboard in the field for the next try; the end of the check
// takes the prompt away. At start, on the lock screen, and over the open
// book when the lock is switched on.
TEST(SecretPrompt, StaysWhileTheAnswerIsCheckedAndSaysWhenItWasTurnedDown) {
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "lock screen" : "over the open book");
        ShellHarness shell(atStart ? locked() : ShellHarness::Options{});
        shell.window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.window()));
        std::optional<QString> given;
        const auto ask = [&](bool refused) {
            shell.lock.ask("Open your Tillora", "Password: ", false, refused,
                           [&](std::optional<QString> secret) { given = secret; });
            shell.settle();
        };
        const auto note = [&] {
            QQuickItem* item = shell.find("secretNote");
            return item ? item->property("text").toString() : QString();
        };
        ask(false);
        EXPECT_EQ(note(), "");
        shell.type("wrong");
        shell.key(Qt::Key_Return);
        ASSERT_TRUE(given);
        EXPECT_EQ(*given, "wrong");

        ASSERT_TRUE(shell.find("secretPrompt"));
        EXPECT_EQ(note(), "Checking\u2026");
        EXPECT_FALSE(shell.find("secretField")->isEnabled());
        EXPECT_FALSE(shell.find("okButton")->isEnabled());
        EXPECT_FALSE(shell.find("cancelSecretButton")->isEnabled());
        EXPECT_FALSE(shell.find("unlockButton"));
        shell.key(Qt::Key_Escape);
        EXPECT_TRUE(shell.find("secretPrompt"));

        ask(true);
        ASSERT_TRUE(shell.find("secretPrompt"));
        EXPECT_EQ(note(), "Your password was not accepted. Try again.");
        QQuickItem* field = shell.find("secretField");
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->hasActiveFocus());
        shell.type("right");
        shell.key(Qt::Key_Return);
        ASSERT_TRUE(given);
        EXPECT_EQ(*given, "right");
        EXPECT_TRUE(shell.find("secretPrompt"));
        shell.lock.ended();
        shell.settle();
        EXPECT_FALSE(shell.find("secretPrompt"));
    }
}

// The end of another authentication leaves a prompt that waits for its
// answer where it is.
TEST(SecretPrompt, TheEndOfACheckLeavesAWaitingPrompt) {
    LockModel lock;
    lock.ask("r", "p", false, false, [](std::optional<QString>) {});
    lock.ended();
    EXPECT_TRUE(lock.asking());
    EXPECT_FALSE(lock.checking());
    lock.submit("x");
    EXPECT_TRUE(lock.checking());
    lock.ended();
    EXPECT_FALSE(lock.asking());
}
