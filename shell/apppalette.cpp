/*
 * Turns application palette changes into changed() for QML and reads each colour from the live
 * application palette.
 */
#include "apppalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

AppPalette::AppPalette(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

// Reacts only to the application's own palette-change event, and still lets every event pass on.
bool AppPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT changed();
    return QObject::eventFilter(watched, event);
}

QColor AppPalette::role(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return QGuiApplication::palette().color(group, role);
}
