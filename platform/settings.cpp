#include "platform/settings.h"

#include "platform/atomicfile.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// The defaults take a few hundred bytes. QSettings reads and parses its
// whole file in memory on the window's thread, before the window shows: a
// file far larger than any it writes holds nothing of the user's defaults
// worth that wait.
constexpr qint64 kMaxFileBytes = 1 << 20;

// QSettings opens its file by name, and waits while it opens: to read it (at
// the start, and at a sync when it changed on disk) and to write it (to see
// that it may, then a lock file beside it, then a new file renamed over it
// or over the file a link leads to). A named pipe there would keep the start
// waiting for ever; a device would be opened, read, or replaced by a file.
// So before each of those, whatever stands at either path that is not a
// regular file of a sane size, nor a link to one, goes aside under a free
// name beside it, and the defaults take its place. False when it could not
// be moved.
bool makeWayForAFile(const QString& path) {
    if (!AtomicFile::entryExists(path)) return true;
    // A regular file this process may not read is still the user's file;
    // QSettings only reports that it cannot use it.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size <= kMaxFileBytes)
        return true;
    const QFileInfo info(path);
    return AtomicFile::moveAside(path, info.absolutePath(),
                                 info.fileName() + QStringLiteral(".set-aside"), QString(),
                                 nullptr);
}

bool clearPath(const QString& path) {
    return makeWayForAFile(path) && makeWayForAFile(path + QStringLiteral(".lock"));
}

// Where no call can open or make anything (below a device, which is no
// folder): the values live in memory only.
const QString kNowhere = QStringLiteral("/dev/null/");

} // namespace

// The syncs that QSettings schedules for itself after a change go through
// the same look as those that Settings asks for.
class Settings::File final : public QSettings {
public:
    File(const QString& path, Format format)
        : QSettings(clearPath(path) ? path : kNowhere + QFileInfo(path).fileName(), format) {}

    // Clears the path for QSettings to open; false while something that is
    // no regular file stands there and cannot be moved, when the values stay
    // in memory.
    bool makeWay() { return fileName().startsWith(kNowhere) || clearPath(fileName()); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && !makeWay()) return true;
        return QSettings::event(event);
    }
};

Settings::Settings(QObject* parent)
    : Settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/VLQ/Tillora.conf"),
               QSettings::NativeFormat, parent) {}

Settings::Settings(const QString& iniPath, QObject* parent)
    : Settings(iniPath, QSettings::IniFormat, parent) {}

Settings::Settings(const QString& path, QSettings::Format format, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<File>(path, format)) {}

Settings::~Settings() {
    // QSettings writes what is pending as it goes, whatever stands at its
    // path by then; only a safe path gets that write.
    if (!m_settings->makeWay()) (void)m_settings.release();
}

bool Settings::contains(const QString& key) const {
    return m_settings->contains(key);
}

QVariant Settings::value(const QString& key, const QVariant& fallback) const {
    return m_settings->value(key, fallback);
}

bool Settings::boolValue(const QString& key, bool fallback) const {
    return m_settings->value(key, fallback).toBool();
}

QString Settings::stringValue(const QString& key, const QString& fallback) const {
    return m_settings->value(key, fallback).toString();
}

void Settings::setValue(const QString& key, const QVariant& value) {
    const bool had = m_settings->contains(key);
    if (had && m_settings->value(key) == value) return;
    m_settings->setValue(key, value);
    Q_EMIT changed(key);
}

void Settings::remove(const QString& key) {
    if (!m_settings->contains(key)) return;
    m_settings->remove(key);
    Q_EMIT changed(key);
}

void Settings::sync() {
    if (m_settings->makeWay()) m_settings->sync();
}
