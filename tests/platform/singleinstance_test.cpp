// Real processes of the helper meet over the single-instance socket, in a
// throwaway runtime folder.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One running copy of the helper.
class Copy {
public:
    explicit Copy(const QProcessEnvironment& env, const QStringList& args = {}) {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(SINGLE_INSTANCE_HELPER), args);
    }
    ~Copy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The next line the copy prints (empty when none comes in time).
    QString line() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000)) return {};
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    bool finished() { return m_process.waitForFinished(5000); }
    int exitCode() const { return m_process.exitCode(); }
    // Ends the way a normal quit does.
    void quit() { m_process.closeWriteChannel(); }
    // Ends the way a crash does: nothing is cleaned up.
    void crash() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        const QString runtime = m_tmp->filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Where a missing XDG_RUNTIME_DIR makes the private folder go.
        m_env.insert(QStringLiteral("TMPDIR"), m_tmp->filePath(QStringLiteral("tmp")));
        QVERIFY(QDir().mkdir(m_env.value(QStringLiteral("TMPDIR"))));
    }
    void cleanup() { m_tmp.reset(); }

    void secondCopyYields_data() {
        QTest::addColumn<bool>("runtimeDirSet");
        QTest::newRow("XDG_RUNTIME_DIR set") << true;
        QTest::newRow("XDG_RUNTIME_DIR unset") << false;
    }

    void secondCopyYields() {
        QFETCH(bool, runtimeDirSet);
        const QString folder = runtimeDirSet ? m_env.value(QStringLiteral("XDG_RUNTIME_DIR"))
                                             : m_env.value(QStringLiteral("TMPDIR"));
        if (!runtimeDirSet) m_env.remove(QStringLiteral("XDG_RUNTIME_DIR"));

        Copy first(m_env);
        const QString line = first.line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        QVERIFY2(socket.startsWith(folder + QLatin1Char('/')), qPrintable(socket));
        QVERIFY(QFileInfo(socket).fileName().startsWith(QStringLiteral("tillora-test-")));
        const QFileInfo socketFolder(QFileInfo(socket).path());
        QCOMPARE(socketFolder.permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        for (int i = 0; i < 2; ++i) {
            Copy second(m_env);
            QCOMPARE(second.line(), QStringLiteral("second"));
            QVERIFY(second.finished());
            QCOMPARE(second.exitCode(), 3);
            QCOMPARE(first.line(), QStringLiteral("activated"));
        }

        // After a normal end the next copy is the first again.
        first.quit();
        QVERIFY(first.finished());
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socket));
        Copy next(m_env);
        QVERIFY(next.line().startsWith(QStringLiteral("first ")));
    }

    void staleSocketDoesNotBlock() {
        Copy crashed(m_env);
        const QString line = crashed.line();
        QVERIFY2(line.startsWith(QStringLiteral("first ")), qPrintable(line));
        const QString socket = line.mid(6);
        crashed.crash();
        QVERIFY(QFileInfo::exists(socket)); // left behind

        Copy next(m_env);
        QCOMPARE(next.line(), QStringLiteral("first ") + socket);
        // And it really listens.
        Copy later(m_env);
        QCOMPARE(later.line(), QStringLiteral("second"));
        QCOMPARE(next.line(), QStringLiteral("activated"));
    }

    void copiesClaimingAtTheSameMoment() {
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < 8; ++i)
            copies.push_back(
                std::make_unique<Copy>(m_env, QStringList{QStringLiteral("--go"), go}));
        for (auto& copy : copies)
            QCOMPARE(copy->line(), QStringLiteral("ready"));
        QFile(go).open(QIODevice::WriteOnly);

        int firsts = 0, seconds = 0;
        for (auto& copy : copies) {
            const QString line = copy->line();
            if (line.startsWith(QStringLiteral("first ")))
                ++firsts;
            else if (line == QStringLiteral("second"))
                ++seconds;
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(seconds, 7);
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QProcessEnvironment m_env;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
