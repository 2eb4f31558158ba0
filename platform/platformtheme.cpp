#include "platform/platformtheme.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <sys/stat.h>

namespace PlatformTheme {

bool sessionBusRunning() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    struct stat bus {};
    return ::stat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

void preferPortal(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platformtheme") == 0 ||
            std::strcmp(argv[i], "--platformtheme") == 0)
            return;
    // The portal theme connects to the session bus while the application
    // object is made. Where no bus runs there is no portal to answer, and
    // connecting would first launch a bus of its own (D-Bus autolaunch),
    // which holds back the first window by a tenth of a second.
    if (!sessionBusRunning()) return;
    qputenv("QT_QPA_PLATFORMTHEME", QByteArrayLiteral("xdgdesktopportal"));
}

} // namespace PlatformTheme
