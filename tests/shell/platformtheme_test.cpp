// Which platform theme the program asks Qt for: the portal's, unless the
// user chose one or no session bus runs to reach a portal through.
#include "platform/platformtheme.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets the environment for one case and puts it back afterwards.
class Env {
public:
    explicit Env(std::initializer_list<std::pair<const char*, QByteArray>> values) {
        for (const auto& [name, value] : values) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~Env() {
        for (const auto& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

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
        Env env{{"QT_QPA_PLATFORMTHEME", {}},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen(), "xdgdesktopportal");
    }
    {
        // No bus: connecting would launch one just to find no portal.
        Env env{{"QT_QPA_PLATFORMTHEME", {}},
                {"DBUS_SESSION_BUS_ADDRESS", {}},
                {"XDG_RUNTIME_DIR", folder}};
        EXPECT_FALSE(PlatformTheme::sessionBusRunning());
        EXPECT_EQ(themeChosen(), QByteArray());
    }
    {
        // The user's bus at its usual place, with no address given.
        const int bus = listenAt(folder + "/bus");
        ASSERT_GE(bus, 0);
        Env env{{"QT_QPA_PLATFORMTHEME", {}},
                {"DBUS_SESSION_BUS_ADDRESS", {}},
                {"XDG_RUNTIME_DIR", folder}};
        EXPECT_EQ(themeChosen(), "xdgdesktopportal");
        ::close(bus);
    }
    {
        // The user's own choice stays.
        Env env{{"QT_QPA_PLATFORMTHEME", "gtk3"},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen(), "gtk3");
    }
    {
        Env env{{"QT_QPA_PLATFORMTHEME", {}},
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}};
        EXPECT_EQ(themeChosen({"-platformtheme", "gtk3"}), QByteArray());
    }
}
