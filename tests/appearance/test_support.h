#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <memory>

class QQmlEngine;
class Settings;

// The user defaults and the engine that test_main set up for every test.
Settings& testSettings();
QQmlEngine& testEngine();

// The first item of that object name at or below root.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// A window holding the given QML, with the module and controls imported.
class Scene {
public:
    explicit Scene(const QByteArray& body, QSize size = QSize(600, 400)) {
        QQmlComponent component(&testEngine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Window\n"
                          "import Tillora.Appearance\nWindow { width: " +
                              QByteArray::number(size.width()) +
                              "; height: " + QByteArray::number(size.height()) +
                              "; visible: true\n" + body + "\n}",
                          QUrl(QStringLiteral("file:///scene.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        error = component.errorString();
        if (window) {
            if (!QTest::qWaitForWindowExposed(window.get())) error = QStringLiteral("not exposed");
            window->grabWindow(); // settle polish and layout
        }
    }
    QQuickItem* item(const char* name) const {
        return window ? findItem(window->contentItem(), QString::fromLatin1(name)) : nullptr;
    }
    // The item's centre in window coordinates.
    static QPoint centre(const QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    std::unique_ptr<QQuickWindow> window;
    QString error;
};

inline double num(QObject* o, const char* property) {
    return o->property(property).toDouble();
}
