// Two real copies of the program: the second hands over to the first and
// ends, the first keeps running.
#include "program_env.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(SingleCopy, ASecondCopyHandsOverToTheFirstAndEnds) {
    QTemporaryDir dir;
    const QProcessEnvironment env = programEnvironment(dir, "offscreen");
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
