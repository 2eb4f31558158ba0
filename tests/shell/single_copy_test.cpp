// Two real copies of the program: the second hands over to the first and
// ends, the first keeps running.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QProcessEnvironment environmentIn(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"data", "config", "runtime"})
        QDir(dir.path()).mkdir(name);
    QFile::setPermissions(dir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", "en_US.UTF-8");
    env.remove("DBUS_SESSION_BUS_ADDRESS"); // no desktop to notify
    return env;
}
} // namespace

TEST(SingleCopy, ASecondCopyHandsOverToTheFirstAndEnds) {
    QTemporaryDir dir;
    const QProcessEnvironment env = environmentIn(dir);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TILLORA_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy listens once launching has finished.
    QDir runtime(dir.filePath("runtime"));
    const auto listening = [&] {
        return !runtime.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(listening, 20000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TILLORA_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished();
    }
}
