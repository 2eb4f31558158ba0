#include "shell/app.h"

#include "platform/platformtheme.h"
#include "selftest/selftest.h"
#include "shell/qmlplugin.h"

#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Without a display Qt aborts with advice to reinstall, which sends people
// the wrong way; say what is missing instead. A platform named on the
// command line or in QT_QPA_PLATFORM (offscreen, say) needs no display.
bool hasDisplay(int argc, char** argv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The self-test runs before anything else exists: no application object,
    // font, store or window. Any argument counts, the program's own path too.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--selftest") == 0) return TilloraSelfTest::run();

    if (!hasDisplay(argc, argv)) {
        std::fputs("Tillora is a desktop program and needs a graphical session: neither DISPLAY "
                   "nor WAYLAND_DISPLAY is set. Start it from the desktop, or run "
                   "\"tillora --selftest\" for the self-test, which needs none.\n",
                   stderr);
        return 1;
    }

    // The book is read while the application object, the fonts and the
    // window's QML are made; the store takes it when start-up reaches it.
    // A copy that is to hand over to another, or to say why it shows no
    // book, reads none.
    std::unique_ptr<SingleWriter> writer = TilloraApp::folderLock();
    if (TilloraApp::showsTheBook(*writer)) Store::readAhead(TilloraApp::dataHome());

    PlatformTheme::preferPortal(argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tillora"));
    // No application display name: Qt would append it to every window title
    // that does not end with it ("VLQ Tillora Help — VLQ Tillora"). The
    // titles name the application themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral("tillora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tillora/app/tillora.svg")));
    TilloraApp tillora(std::move(writer));
    return QGuiApplication::exec();
}
