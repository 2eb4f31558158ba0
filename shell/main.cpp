#include "shell/app.h"
#include "shell/startmemory.h"

#include "platform/platformtheme.h"
#include "selftest/selftest.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace {

// Fontconfig reads its configuration and its font caches the first time it
// is asked anything, which registering the application's fonts does on the
// UI thread. Asked first here, on a thread of its own while the
// application object is made, it has them ready by then. The library comes
// with Qt's GUI module; it is reached at run time so that nothing else
// links it.
std::thread prepareFontconfig() {
    return std::thread([] {
        using Init = int (*)();
        if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
    });
}

} // namespace

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    reserveHeapInHugePages();
    // The book is read while the application object, the fonts and the
    // window's QML are made; the store takes it when start-up reaches it.
    Store::readAhead(TilloraApp::dataHome());

    std::thread fontconfig = prepareFontconfig();

    PlatformTheme::preferPortal(argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    // No application display name: Qt would append it to every window title
    // that does not end with it ("VLQ Tillora Help — VLQ Tillora"). The
    // titles name the application themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tillora/app/tillora.svg")));
    TilloraApp tillora;
    const int status = QGuiApplication::exec();
    fontconfig.join();
    return status;
}
