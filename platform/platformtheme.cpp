#include "platformtheme.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace PlatformTheme {
void preferPortal(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platformtheme") == 0 ||
            std::strcmp(argv[i], "--platformtheme") == 0)
            return;
    qputenv("QT_QPA_PLATFORMTHEME", QByteArrayLiteral("xdgdesktopportal"));
}
} // namespace PlatformTheme
