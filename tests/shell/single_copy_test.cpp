// Two real copies of the program: the second hands over to the first and
// ends, the first keeps running.
#include "tests/shell/program_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

TEST(SingleCopy, ASecondCopyHandsOverToTheFirstAndEnds) {
    QTemporaryDir dir;
    const QProcessEnvironment env = programEnvironment(dir, "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TILLORA_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy listens once launching has finished: its socket is the
    // one entry of the runtime folder that is not a plain file.
    QDir runtime(dir.filePath("runtime"));
    const auto listening = [&] {
        const QFileInfoList entries =
            runtime.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        return std::any_of(entries.begin(), entries.end(),
                           [](const QFileInfo& entry) { return !entry.isFile(); });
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
