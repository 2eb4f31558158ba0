/*
 * Keeps the process's one Settings object, set at start-up by setInstance(), and hands it to QML
 * through create() while C++ keeps ownership.
 */
#include "appearance/userdefaults.h"

#include <QJSEngine>
#include <QPointer>

namespace {
QPointer<Settings>& current() {
    // QPointer turns null once the Settings object is destroyed, so callers get null rather than a
    // dangling pointer.
    static QPointer<Settings> settings;
    return settings;
}
} // namespace

void UserDefaults::setInstance(Settings* settings) {
    current() = settings;
}

Settings* UserDefaults::instance() {
    return current().data();
}

Settings* UserDefaults::create(QQmlEngine*, QJSEngine* engine) {
    Settings* settings = current().data();
    Q_ASSERT_X(settings, "UserDefaults", "setInstance() must run before QML asks for it");
    // The engine must never delete the object that C++ owns.
    if (settings) QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    Q_UNUSED(engine);
    return settings;
}
