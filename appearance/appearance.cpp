#include "appearance/appearance.h"

#include "appearance/focusscroll.h"
#include "appearance/fonts.h"
#include "appearance/look.h"
#include "appearance/renderer.h"
#include "appearance/userdefaults.h"
#include "platform/settings.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QQuickStyle>

namespace Appearance {

void install(Settings* settings) {
    UserDefaults::setInstance(settings);
    EFonts::registerFonts();
    chooseStyle();
    VQFocusScroll::install();

    chooseRenderer();

    auto applyPalette = [settings] {
        const QString id =
            settings ? settings->stringValue(Looks::key, Looks::defaultId) : Looks::defaultId;
        QGuiApplication::setPalette(LookPalette::paletteFor(Look::named(id)));
    };
    applyPalette();
    if (settings) {
        QObject::connect(settings, &Settings::changed, qApp, [applyPalette](const QString& key) {
            if (key == Looks::key) applyPalette();
        });
    }
}

void chooseStyle() {
    if (QQuickStyle::name() != QLatin1String("Fusion"))
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void addImportPath(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // QQmlApplicationEngine::load() gives its engine a file selector, a
    // window made from a component gets none. Qt's own dialogs (the file
    // dialogs where the desktop offers none) find their style's variant
    // through it; without it they fall back to a plain one that draws the
    // folder path in the look's light text on white.
    if (!engine.findChild<QQmlFileSelector*>(QString(), Qt::FindDirectChildrenOnly))
        new QQmlFileSelector(&engine, &engine);
}

} // namespace Appearance
