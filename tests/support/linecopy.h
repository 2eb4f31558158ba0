#pragma once

#include "tests/support/ordinaryuser.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// One running copy of a helper program that tells what it does a line at a
// time on its standard output (the single-writer helper, say), killed if it
// still runs when this goes.
class LineCopy {
public:
    // `ordinaryUser`: file permissions hold for it even under root.
    LineCopy(const QString& program, const QProcessEnvironment& env, const QStringList& args,
             bool ordinaryUser = false) {
        m_process.setProcessEnvironment(env);
        if (ordinaryUser) asOrdinaryUser(m_process);
        m_process.start(program, args);
    }
    ~LineCopy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    LineCopy(const LineCopy&) = delete;
    LineCopy& operator=(const LineCopy&) = delete;

    // The next line the copy prints (empty when none comes in time).
    QString line() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000)) return {};
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // Whether a line comes within `ms`.
    bool saysMoreWithin(int ms) {
        return m_process.canReadLine() || m_process.waitForReadyRead(ms);
    }
    bool finished() { return m_process.waitForFinished(10000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    qint64 pid() const { return m_process.processId(); }
    // Ends the way a normal quit does.
    void quit() { m_process.closeWriteChannel(); }
    // Ends the way a crash does: nothing is cleaned up (kill -9).
    void crash() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};
