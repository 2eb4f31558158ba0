#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The environment a real copy of the program runs in for a test: its user
// data, defaults and runtime folders inside `dir`, on the given platform
// ("offscreen", "xcb"), in en_US, with no desktop to notify.
inline QProcessEnvironment programEnvironment(const QTemporaryDir& dir, const char* platform) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"data", "config", "runtime"})
        QDir(dir.path()).mkdir(QString::fromLatin1(name));
    QFile::setPermissions(dir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", QString::fromLatin1(platform));
    env.insert("LANG", "en_US.UTF-8");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}
