#include "app.h"

#include "selftest/selftest.h"

#include <QGuiApplication>

#include <cstring>

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VLQ Tillora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    TilloraApp tillora;
    return QGuiApplication::exec();
}
