#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The user defaults ("look", "welcomed", "vlq.zoom", "requireUnlock", and
// the maker's website) in one place, so that whoever binds a key hears of
// every change of it, whichever code wrote it. They are read only from a
// regular file (or a link to one) of at most 1 MiB; anything else found at
// their path (a named pipe, a device, a folder, a far larger file) is moved
// aside to a name ending in ".set-aside" and the defaults are used, and a
// write only ever replaces a regular file.
class Settings : public QObject {
    Q_OBJECT
public:
    // The user's own defaults, in $XDG_CONFIG_HOME/VLQ/Tillora.conf.
    explicit Settings(QObject* parent = nullptr);
    // Defaults kept in the given INI file (tests, the self-test).
    explicit Settings(const QString& iniPath, QObject* parent = nullptr);
    ~Settings() override;

    Q_INVOKABLE bool contains(const QString& key) const;
    Q_INVOKABLE QVariant value(const QString& key, const QVariant& fallback = {}) const;
    Q_INVOKABLE bool boolValue(const QString& key, bool fallback = false) const;
    Q_INVOKABLE QString stringValue(const QString& key, const QString& fallback = {}) const;
    // Writes the value and emits changed(key) when it differs from before.
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    Q_INVOKABLE void remove(const QString& key);
    void sync();

Q_SIGNALS:
    // Fires after every write or removal that changed the stored value of
    // key.
    void changed(const QString& key);

private:
    class File;
    Settings(const QString& path, QSettings::Format format, QObject* parent);

    std::unique_ptr<File> m_settings;
};
