// Which platform theme the program asks Qt for: the portal's, unless the
// user chose one or no session bus runs to reach a portal through.
#include "platform/platformtheme.h"
#include "tests/support/scopedenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening socket at `path`, as a session bus's own.
int listenAt(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray themeChosen(std::initializer_list<const char*> args = {}) {
    QList<QByteArray> storage{"tillora"};
    for (const char* arg : args)
        storage.append(arg);
    QList<char*> argv;
    for (QByteArray& arg : storage)
        argv.append(arg.data());
    PlatformTheme::preferPortal(int(argv.size()), argv.data());
    return qgetenv("QT_QPA_PLATFORMTHEME");
}

} // namespace

TEST(PlatformTheme, ThePortalOnlyWhereASessionBusRunsAndNoThemeWasChosen) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray folder = QFile::encodeName(runtime.path());
    {
        ScopedEnv env{{"QT_QPA_PLATFORMTHEME", nullptr},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen(), "xdgdesktopportal");
    }
    {
        // No bus: connecting would launch one just to find no portal.
        ScopedEnv env{{"QT_QPA_PLATFORMTHEME", nullptr},
                      {"DBUS_SESSION_BUS_ADDRESS", nullptr},
                      {"XDG_RUNTIME_DIR", folder.constData()}};
        EXPECT_FALSE(PlatformTheme::sessionBusRunning());
        EXPECT_EQ(themeChosen(), QByteArray());
    }
    {
        // The user's bus at its usual place, with no address given.
        const int bus = listenAt(folder + "/bus");
        ASSERT_GE(bus, 0);
        ScopedEnv env{{"QT_QPA_PLATFORMTHEME", nullptr},
                      {"DBUS_SESSION_BUS_ADDRESS", nullptr},
                      {"XDG_RUNTIME_DIR", folder.constData()}};
        EXPECT_EQ(themeChosen(), "xdgdesktopportal");
        ::close(bus);
    }
    {
        // The user's own choice stays.
        ScopedEnv env{{"QT_QPA_PLATFORMTHEME", "gtk3"},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen(), "gtk3");
    }
    {
        ScopedEnv env{{"QT_QPA_PLATFORMTHEME", nullptr},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen({"-platformtheme", "gtk3"}), QByteArray());
    }
}
