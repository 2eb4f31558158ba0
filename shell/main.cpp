#include "app.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Before anything else exists: no font, store or window in self-test mode.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--selftest") == 0) {
            std::fputs("The self-test is not part of this build yet.\n", stderr);
            return 1;
        }
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VLQ Tillora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    TilloraApp tillora;
    return QGuiApplication::exec();
}
