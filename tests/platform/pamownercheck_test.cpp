// Runs the real PAM conversation under pam_wrapper (see CMakeLists.txt): the
// pam_matrix module checks a password file that this test writes, so no
// account of the machine is involved.

#include "platform/desktop/pamownercheck.h"

#include "book/store.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kReason = QStringLiteral("Open your Tillora");
const QString kSecret = QStringLiteral("c0rrect horse · battery");
const QString kOtherSecret = QStringLiteral("elsewhere-secret");

QByteArray userName() {
    const passwd* entry = getpwuid(getuid());
    return entry ? QByteArray(entry->pw_name) : QByteArray();
}

bool underPamWrapper() {
    return qEnvironmentVariable("PAM_WRAPPER") == QLatin1String("1") &&
           qEnvironmentVariableIsSet("PAM_WRAPPER_SERVICE_DIR") &&
           qEnvironmentVariableIsSet("PAM_MATRIX_PASSWD");
}

// What the UI side saw of one authentication.
struct Seen {
    QStringList reasons;
    QStringList prompts;
    QList<bool> echoes;
    QList<bool> refusals; // each prompt: the answer before it was turned down
    bool promptOnMainThread = true;
    std::optional<bool> result;
    int results = 0;
    bool resultOnMainThread = true;
};

enum class Reply { Secret, Cancel, Drop };

// Answers the first prompt later, from the event loop, as a real dialog
// would; a prompt that says the answer was turned down is cancelled (the
// person gives up).
PamOwnerCheck::Prompt answering(Seen& seen, Reply reply, QString secret) {
    return [&seen, reply, secret](const QString& reason, const QString& prompt, bool echo,
                                  bool refused, PamOwnerCheck::Answer answer) {
        seen.reasons << reason;
        seen.prompts << prompt;
        seen.echoes << echo;
        seen.refusals << refused;
        seen.promptOnMainThread =
            seen.promptOnMainThread && QThread::currentThread() == qApp->thread();
        QTimer::singleShot(10, qApp,
                           [reply, refused, secret, answer = std::move(answer)]() mutable {
                               if (refused) {
                                   answer(std::nullopt);
                                   return;
                               }
                               switch (reply) {
                               case Reply::Secret:
                                   answer(secret);
                                   break;
                               case Reply::Cancel:
                                   answer(std::nullopt);
                                   break;
                               case Reply::Drop:
                                   answer = nullptr; // the dialog went away without an answer
                                   break;
                               }
                           });
    };
}

// Answers the prompts in turn with `answers`, a null text cancelling.
PamOwnerCheck::Prompt answeringInTurn(Seen& seen, QStringList answers) {
    return [&seen, answers](const QString& reason, const QString& prompt, bool echo, bool refused,
                            PamOwnerCheck::Answer answer) {
        seen.reasons << reason;
        seen.prompts << prompt;
        seen.echoes << echo;
        seen.refusals << refused;
        const QString secret = answers.value(seen.prompts.size() - 1);
        QTimer::singleShot(10, qApp, [secret, answer = std::move(answer)] {
            if (secret.isNull())
                answer(std::nullopt);
            else
                answer(secret);
        });
    };
}

std::function<void(bool)> recording(Seen& seen) {
    return [&seen](bool ok) {
        seen.result = ok;
        ++seen.results;
        seen.resultOnMainThread = QThread::currentThread() == qApp->thread();
    };
}

// Hands every authentication to PAM and counts the answers as they come
// back.
class Counting final : public OwnerCheck {
public:
    explicit Counting(OwnerCheck& inner) : m_inner(inner) {}
    bool canAuthenticate() const override { return m_inner.canAuthenticate(); }
    void authenticate(const QString& reason, std::function<void(bool)> done) override {
        m_inner.authenticate(reason, [this, done = std::move(done)](bool ok) {
            ++answers;
            done(ok);
        });
    }
    int answers = 0;

private:
    OwnerCheck& m_inner;
};

} // namespace

Q_DECLARE_METATYPE(Reply)

class PamOwnerCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(underPamWrapper(), "run through ctest, which loads pam_wrapper");
        const QByteArray user = userName();
        QVERIFY(!user.isEmpty());
        const QString passdb = qEnvironmentVariable("PAM_MATRIX_PASSWD");
        QFile own(passdb);
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write(user + ':' + kSecret.toUtf8() + ":tillora\n");
        own.close();
        QFile other(passdb + QStringLiteral("-other"));
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(user + ':' + kOtherSecret.toUtf8() + ":tillora-elsewhere\n");
        QFile twice(passdb + QStringLiteral("-twice"));
        QVERIFY(twice.open(QIODevice::WriteOnly | QIODevice::Truncate));
        twice.write(user + ':' + kSecret.toUtf8() + ":tillora-twice\n");
    }

    void canAuthenticate() {
        // "tillora-elsewhere" has no service file: PAM's "other" stack applies.
        for (const QString& service :
             {QStringLiteral("tillora"), QStringLiteral("tillora-elsewhere")}) {
            const PamOwnerCheck check([](auto&&...) {}, {}, service);
            QVERIFY2(check.canAuthenticate(), qPrintable(service));
        }
    }

    void authenticate_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("askedAgain"); // the answer was turned down
        const QString own = QStringLiteral("tillora");
        const QString none = QStringLiteral("tillora-elsewhere"); // no file: "other" applies
        QTest::newRow("right password") << own << Reply::Secret << kSecret << true << false;
        QTest::newRow("wrong password")
            << own << Reply::Secret << QStringLiteral("c0rrect horse") << false << true;
        QTest::newRow("empty password") << own << Reply::Secret << QString() << false << true;
        QTest::newRow("cancelled") << own << Reply::Cancel << QString() << false << false;
        QTest::newRow("dialog dropped") << own << Reply::Drop << QString() << false << false;
        QTest::newRow("other stack, its password")
            << none << Reply::Secret << kOtherSecret << true << false;
        QTest::newRow("other stack, tillora's password")
            << none << Reply::Secret << kSecret << false << true;
        // The password is right, but the account stack does not admit this
        // service: asking again would not help.
        QTest::newRow("other stack, account refused")
            << QStringLiteral("tillora-third") << Reply::Secret << kOtherSecret << false << false;
    }

    void authenticate() {
        QFETCH(QString, service);
        QFETCH(Reply, reply);
        QFETCH(QString, secret);
        QFETCH(bool, expected);
        QFETCH(bool, askedAgain);

        Seen seen;
        PamOwnerCheck check(answering(seen, reply, secret), {}, service);
        check.authenticate(kReason, recording(seen));
        QVERIFY(!seen.result); // never answered on the spot
        QTRY_VERIFY_WITH_TIMEOUT(seen.result.has_value(), 10000);

        QCOMPARE(*seen.result, expected);
        const qsizetype prompts = askedAgain ? 2 : 1;
        QCOMPARE(seen.reasons, QStringList(prompts, kReason));
        QCOMPARE(seen.refusals, askedAgain ? (QList<bool>{false, true}) : QList<bool>{false});
        QVERIFY(!seen.prompts.first().isEmpty());
        QCOMPARE(seen.echoes, QList<bool>(prompts, false));
        QVERIFY(seen.promptOnMainThread);
        QVERIFY(seen.resultOnMainThread);
        QTest::qWait(50);
        QCOMPARE(seen.results, 1);
    }

    // An answer the stack turns down is asked for again, and the prompt
    // says so, until the person gives the right one or cancels; a stack
    // that turns the person down without asking anything is run once. The
    // end of the conversation is told once, right before its result.
    void aTurnedDownAnswerIsAskedForAgain_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("answers"); // a null text cancels
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QList<bool>>("refusals");
        const QString own = QStringLiteral("tillora");
        const QString wrong = QStringLiteral("c0rrect horse");
        QTest::newRow("wrong, then right")
            << own << QStringList{wrong, kSecret} << true << QList<bool>{false, true};
        QTest::newRow("wrong twice, then right") << own << QStringList{wrong, QString(""), kSecret}
                                                 << true << QList<bool>{false, true, true};
        QTest::newRow("wrong, then cancelled")
            << own << QStringList{wrong, QString()} << false << QList<bool>{false, true};
        QTest::newRow("right at once") << own << QStringList{kSecret} << true << QList<bool>{false};
        QTest::newRow("turned down without a question")
            << QStringLiteral("tillora-deny") << QStringList{} << false << QList<bool>{};
    }

    void aTurnedDownAnswerIsAskedForAgain() {
        QFETCH(QString, service);
        QFETCH(QStringList, answers);
        QFETCH(bool, expected);
        QFETCH(QList<bool>, refusals);

        Seen seen;
        QStringList told; // "ended" and "done", in the order they came
        PamOwnerCheck check(
            answeringInTurn(seen, answers), [&] { told << QStringLiteral("ended"); }, service);
        check.authenticate(kReason, [&](bool ok) {
            told << QStringLiteral("done");
            seen.result = ok;
        });
        QTRY_VERIFY_WITH_TIMEOUT(seen.result.has_value(), 20000);
        QCOMPARE(*seen.result, expected);
        QCOMPARE(seen.refusals, refusals);
        QTest::qWait(50);
        QCOMPARE(told, (QStringList{QStringLiteral("ended"), QStringLiteral("done")}));
    }

    void switchingTheLockOn_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("answers"); // a null text cancels
        QTest::addColumn<bool>("on");
        const QString own = QStringLiteral("tillora");
        const QString wrong = QStringLiteral("c0rrect horse");
        QTest::newRow("right password") << own << QStringList{kSecret} << true;
        QTest::newRow("wrong password, then right") << own << QStringList{wrong, kSecret} << true;
        QTest::newRow("wrong password, then cancelled")
            << own << QStringList{wrong, QString()} << false;
        QTest::newRow("cancelled") << own << QStringList{QString()} << false;
        // A stack that starts a conversation but never admits this owner (a
        // locked password, a stack that denies everything): the lock would
        // keep them out for good.
        QTest::newRow("never admitted")
            << QStringLiteral("tillora-third") << QStringList{kOtherSecret} << false;
    }

    void switchingTheLockOn() {
        QFETCH(QString, service);
        QFETCH(QStringList, answers);
        QFETCH(bool, on);

        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("defaults.ini")));
        FakeNotificationScheduler notifications;
        Seen seen;
        PamOwnerCheck pam(answeringInTurn(seen, answers), {}, service);
        Counting check(pam);
        Store store(settings, check, notifications, dir.filePath(QStringLiteral("data")));
        QVERIFY(check.canAuthenticate());

        store.setRequireUnlock(true);
        QVERIFY(!store.requireUnlock()); // not before the owner answered
        QTRY_COMPARE_WITH_TIMEOUT(check.answers, 1, 20000);
        QCOMPARE(seen.reasons, QStringList(answers.size(), kReason));
        QCOMPARE(store.requireUnlock(), on);
        QCOMPARE(Settings(dir.filePath(QStringLiteral("defaults.ini")))
                     .boolValue(QStringLiteral("requireUnlock")),
                 on);
    }

    void twoAtOnceAreAnsweredSeparately() {
        // Only the second prompt gets the right password, and the one asked
        // again for the first is cancelled: each answer must reach its own
        // conversation.
        Seen seen;
        PamOwnerCheck check(answeringInTurn(seen, {QStringLiteral("nope"), kSecret, QString()}));
        std::optional<bool> first, second;
        check.authenticate(kReason, [&](bool ok) { first = ok; });
        check.authenticate(kReason, [&](bool ok) { second = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(first && second, 10000);
        QCOMPARE(seen.refusals, (QList<bool>{false, false, true}));
        QCOMPARE(int(*first) + int(*second), 1);
    }

    void twoPromptsInOneConversation() {
        // Like a dialog that keeps the last reply until the next prompt
        // replaces it: dropping the first reply must not cancel the second.
        QList<PamOwnerCheck::Answer> kept;
        int prompts = 0;
        PamOwnerCheck check(
            [&](const QString&, const QString&, bool, bool, PamOwnerCheck::Answer answer) {
                ++prompts;
                kept.clear();
                kept.append(answer);
                QTimer::singleShot(10, qApp, [answer] { answer(kSecret); });
            },
            {}, QStringLiteral("tillora-twice"));
        std::optional<bool> result;
        check.authenticate(kReason, [&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(prompts, 2);
        QVERIFY(*result);
    }

    void destroyedWhilePromptIsOpen() {
        PamOwnerCheck::Answer kept;
        bool prompted = false;
        bool doneCalled = false;
        auto check = std::make_unique<PamOwnerCheck>(
            [&](const QString&, const QString&, bool, bool, PamOwnerCheck::Answer answer) {
                prompted = true;
                kept = std::move(answer);
            });
        check->authenticate(kReason, [&](bool) { doneCalled = true; });
        QTRY_VERIFY_WITH_TIMEOUT(prompted, 10000);
        // Must not wait for an answer that will never come.
        check.reset();
        kept(kSecret); // a late answer goes nowhere
        kept = nullptr;
        QTest::qWait(50);
        QVERIFY(!doneCalled);
    }
};

// Run with a service folder that holds no stack at all, not even "other":
// PAM cannot start, so nothing may be asked.
class PamWithoutStackTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(underPamWrapper(), "run through ctest, which loads pam_wrapper");
    }

    void refusesWithoutPrompt() {
        bool prompted = false;
        PamOwnerCheck check([&](auto&&...) { prompted = true; });
        QVERIFY(!check.canAuthenticate());
        std::optional<bool> result;
        check.authenticate(kReason, [&](bool ok) { result = ok; });
        QVERIFY(!result);
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(*result, false);
        QVERIFY(!prompted);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.removeAll(QStringLiteral("--without-stack")) > 0) {
        PamWithoutStackTest test;
        return QTest::qExec(&test, args);
    }
    PamOwnerCheckTest test;
    return QTest::qExec(&test, args);
}

#include "pamownercheck_test.moc"
