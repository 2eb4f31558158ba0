// One copy of the program as far as the single-writer rule goes, over the
// data folder given as its first argument: takes the writer's lock there as
// the program does and, as the writer, prints "first <socket>" (the socket
// "-" when there is nowhere to listen) and stays until its standard input
// closes, printing "activated" whenever another copy asks it to come to the
// front; or, finding the lock held, asks the writer to come forward, prints
// "second" and ends with status 3; or, when no lock can be had at all,
// prints "refused <why>" and ends with status 4.
//
//   --go <file>   first prints "ready" and waits for the file to appear, so
//                 that several copies can be made to claim at one moment
//   --spawn       as the writer, starts a program that outlives it (as a
//                 file manager opened from it would) and prints "child <pid>"

#include "platform/desktop/singleinstance.h"
#include "platform/singlewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    const QString folder = args.at(1);
    if (const qsizetype go = args.indexOf(QStringLiteral("--go")); go > 0 && go + 1 < args.size()) {
        std::puts("ready");
        std::fflush(stdout);
        while (!QFileInfo::exists(args.at(go + 1)))
            QThread::usleep(200);
    }
    LockFileWriter writer(QDir(folder).filePath(QStringLiteral("tillora.lock")));
    SingleInstance instance(QStringLiteral("tillora-test"), folder);
    switch (writer.claim()) {
    case SingleWriter::Claim::HeldElsewhere:
        instance.askToComeForward();
        std::puts("second");
        return 3;
    case SingleWriter::Claim::Unguarded:
        std::printf("refused %s\n", qPrintable(writer.failure()));
        return 4;
    case SingleWriter::Claim::Held:
        instance.listen();
        break;
    }
    std::printf("first %s\n", instance.isListening() ? qPrintable(instance.socketPath()) : "-");
    std::fflush(stdout);
    if (args.contains(QStringLiteral("--spawn"))) {
        qint64 pid = 0;
        QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, QString(), &pid);
        std::printf("child %lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::puts("activated");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
