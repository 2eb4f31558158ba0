#include "shell/app.h"

#include "platform/platformtheme.h"
#include "selftest/selftest.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>
#include <QIcon>

#include <cstring>

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    // The book is read while the application object, the fonts and the
    // window's QML are made; the store takes it when start-up reaches it.
    Store::readAhead(TilloraApp::dataHome());

    PlatformTheme::preferPortal(argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    // No application display name: Qt would append it to every window title
    // that does not end with it ("VLQ Tillora Help — VLQ Tillora"). The
    // titles name the application themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tillora/app/tillora.svg")));
    TilloraApp tillora;
    return QGuiApplication::exec();
}
