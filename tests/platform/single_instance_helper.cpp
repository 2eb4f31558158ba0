// One copy of the program as far as the single-writer rule goes, over the
// data folder given as its first argument: claims the folder and settles
// with the other copies as the program does (SingleInstance::start), then
//
//   as the writer      prints "first <socket>" (the socket "-" when it does
//                      not listen) and stays until its standard input
//                      closes, printing "activated" whenever another copy
//                      asks it to come to the front;
//   from memory        the same with "memory <socket>";
//   handing over       prints "second" and ends with status 3;
//   another copy holds the lock but cannot be reached
//                      prints "unreached" and ends with status 5;
//   refused            prints "refused <why>" and ends with status 4.
//
//   --go <file>        first prints "ready" and waits for the file to
//                      appear, so that several copies claim at one moment
//   --spawn            as the writer, starts a program that outlives it (as
//                      a file manager opened from it would) and prints
//                      "child <pid>"
//   --pause <step> <file>
//                      at that step of the claim ("looked": something is to
//                      be moved aside; "moving": about to move it; "locking":
//                      about to lock the lock file), prints "paused" and
//                      waits for the file to appear, the first time only
//   --tell-waiting     prints "waiting" when it waits for another copy that
//                      is moving the same thing aside

#include "platform/desktop/singleinstance.h"
#include "platform/singlewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void waitFor(const QString& file) {
    while (!QFileInfo::exists(file))
        QThread::usleep(200);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    const QString folder = args.at(1);
    if (const qsizetype go = args.indexOf(QStringLiteral("--go")); go > 0 && go + 1 < args.size()) {
        say("ready");
        waitFor(args.at(go + 1));
    }
    std::optional<LockFileWriter::Step> pauseAt;
    QString release;
    if (const qsizetype at = args.indexOf(QStringLiteral("--pause"));
        at > 0 && at + 2 < args.size()) {
        const QString step = args.at(at + 1);
        pauseAt = step == QStringLiteral("looked")   ? LockFileWriter::Step::Looked
                  : step == QStringLiteral("moving") ? LockFileWriter::Step::Moving
                                                     : LockFileWriter::Step::Locking;
        release = args.at(at + 2);
    }
    const bool tellWaiting = args.contains(QStringLiteral("--tell-waiting"));
    LockFileWriter::Pause pause = [&, paused = false,
                                   told = false](LockFileWriter::Step now) mutable {
        if (now == LockFileWriter::Step::Waiting && tellWaiting && !told) {
            told = true;
            say("waiting");
        }
        if (now != pauseAt || paused) return;
        paused = true;
        say("paused");
        waitFor(release);
    };
    LockFileWriter writer(QDir(folder).filePath(QStringLiteral("tillora.lock")), pause);
    SingleInstance instance(QStringLiteral("tillora-test"), folder);
    const char* role = "first";
    switch (instance.start(writer)) {
    case SingleInstance::Role::HandedOver:
        say("second");
        return 3;
    case SingleInstance::Role::Unreached:
        say("unreached");
        return 5;
    case SingleInstance::Role::Refused:
        std::printf("refused %s\n", qPrintable(writer.failure()));
        return 4;
    case SingleInstance::Role::FromMemory:
        role = "memory";
        break;
    case SingleInstance::Role::Writer:
        break;
    }
    std::printf("%s %s\n", role, instance.isListening() ? qPrintable(instance.socketPath()) : "-");
    std::fflush(stdout);
    if (args.contains(QStringLiteral("--spawn"))) {
        qint64 pid = 0;
        QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, QString(), &pid);
        std::printf("child %lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("activated"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
