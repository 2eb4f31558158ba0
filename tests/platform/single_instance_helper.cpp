// One copy of the program as far as the single-instance rule goes: prints
// "first <socket>" and stays until its standard input closes, printing
// "activated" whenever another copy asks it to come to the front; or prints
// "second" and ends with status 3. With "--go <file>" it first prints
// "ready" and waits for the file to appear, so that several copies can be
// made to claim at the same moment.

#include "platform/desktop/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype go = args.indexOf(QStringLiteral("--go")); go > 0 && go + 1 < args.size()) {
        std::puts("ready");
        std::fflush(stdout);
        while (!QFileInfo::exists(args.at(go + 1)))
            QThread::usleep(200);
    }
    SingleInstance instance(QStringLiteral("tillora-test"));
    if (!instance.claim()) {
        std::puts("second");
        return 3;
    }
    std::printf("first %s\n", qPrintable(instance.socketPath()));
    std::fflush(stdout);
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
