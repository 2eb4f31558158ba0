#pragma once

#include "platform/settings.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// QML singleton `UserDefaults`: the one Settings object of the process,
// registered as a singleton instance so that QML reaches the same object
// that C++ writes (`UserDefaults.value(key)`, `UserDefaults.setValue(key,
// v)`, `onChanged(key)`). Start-up hands it over with setInstance() before
// the first QML engine asks for it; the object stays owned by C++.
struct UserDefaults {
    Q_GADGET
    QML_FOREIGN(Settings)
    QML_NAMED_ELEMENT(UserDefaults)
    QML_SINGLETON
public:
    static void setInstance(Settings* settings);
    // The object handed over at start-up, or null before that.
    static Settings* instance();
    static Settings* create(QQmlEngine*, QJSEngine* engine);
};
