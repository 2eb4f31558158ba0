// The temporary files of saves that a crash cut short are removed when the
// program starts, by the copy that runs and only once it holds the
// single-instance claim: a second copy that hands over never touches them,
// since the running copy may be saving through one that very moment.
#include "tests/shell/program_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class Program {
public:
    explicit Program(const QTemporaryDir& dir) {
        m_process.setProcessEnvironment(programEnvironment(dir, "offscreen"));
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess& process() { return m_process; }
    bool start() {
        m_process.start(QStringLiteral(TILLORA_PROGRAM), {});
        return m_process.waitForStarted();
    }

private:
    QProcess m_process;
};

TEST(Leftovers, TheRunningCopySweepsThemAndASecondCopyDoesNot) {
    QTemporaryDir dir;
    const QString app = dir.filePath("data/VLQ Tillora");
    const QByteArray book = "{\"not\": \"read by this test\"}";
    const QStringList leftovers = {
        app + "/.tillora.json.Ab3dE6gH9jK1.tillora-part",
        app + "/Backups/.tillora-2026-05-09.json.Ab3dE6gH9jK2.tillora-part"};
    ASSERT_TRUE(put(leftovers[0], QByteArray()));
    ASSERT_TRUE(put(leftovers[1], book));
    ASSERT_TRUE(put(app + "/notes.txt", "mine"));

    Program first(dir);
    ASSERT_TRUE(first.start());
    QDir runtime(dir.filePath("runtime"));
    const auto listening = [&] {
        return !runtime.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor(listening, 20000));
    const auto swept = [&] { return !QFile::exists(leftovers[0]) && !QFile::exists(leftovers[1]); };
    EXPECT_TRUE(QTest::qWaitFor(swept, 20000));
    EXPECT_EQ(contents(app + "/notes.txt"), "mine");

    // A save of the running copy, as a second copy would find it.
    ASSERT_TRUE(put(leftovers[0], book));
    Program second(dir);
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.process().waitForFinished(20000)) << "the second copy did not end";
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(contents(leftovers[0]), book);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

} // namespace
