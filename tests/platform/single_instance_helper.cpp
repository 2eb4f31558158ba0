// One copy of the program as far as the single-instance rule goes: prints
// "first <socket>" and stays until its standard input closes, printing
// "activated" whenever another copy asks it to come to the front; or prints
// "second" and ends with status 3.

#include "platform/desktop/singleinstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
