// Renders every widget of the kit in each look at 100 % and 200 % page zoom
// into PNG files: gallery [folder] (default ./gallery).
#include "appearance/appearance.h"
#include "appearance/kit.h"
#include "appearance/look.h"
#include "appearance/qmlplugin.h"
#include "platform/settings.h"
#include "tests/appearance/gallery_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable must be
    // set first; with it the whole gallery renders without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    QDir().mkpath(folder);

    QTemporaryDir scratch;
    // The settings file lives in a temporary directory, so a run touches no real user settings;
    // renderGallery needs this install done beforehand and writes the zoom into these settings.
    Settings settings(scratch.filePath(QStringLiteral("defaults.ini")));
    Appearance::install(&settings);
    QQmlEngine engine;
    Appearance::addImportPath(engine);

    int failures = 0;
    for (const Look& look : Look::all()) {
        for (double zoom : {1.0, 2.0}) {
            // Each look is shot at both zooms and named by look id and percent, e.g. look "ice" at
            // zoom 2.0 becomes "ice-200.png".
            const GalleryShot shot = renderGallery(engine, look.id, zoom);
            const QString file = QDir(folder).filePath(
                QStringLiteral("%1-%2.png").arg(look.id).arg(int(zoom * 100)));
            // A render error or a failed save counts as one failure and is printed to stderr; a
            // failed save prints an empty error text. The loop goes on, so the other shots are
            // still written.
            if (!shot.error.isEmpty() || !shot.image.save(file)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(shot.error));
                ++failures;
                continue;
            }
            std::printf("%s\n", qPrintable(file));
        }
    }
    // The About box as it opens.
    QQmlComponent holder(&engine);
    holder.setData("import QtQml\nimport Tillora.Appearance\nQtObject { property QtObject about: "
                   "VLQAbout }",
                   QUrl());
    std::unique_ptr<QObject> object(holder.create());
    auto* about =
        object ? qobject_cast<VLQAbout*>(object->property("about").value<QObject*>()) : nullptr;
    // Showing the box and checking its window are separate steps: a created box that yields no
    // window still counts as "did not open".
    if (about) about->show();
    if (about && about->window()) {
        // One round of events lets the window lay out and paint before it is grabbed.
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("about.png"));
        if (about->window()->grabWindow().save(file))
            std::printf("%s\n", qPrintable(file));
        else
            ++failures;
    } else {
        std::fprintf(stderr, "the About box did not open\n");
        ++failures;
    }
    // The exit status is 1 if any shot or the About box failed.
    return failures == 0 ? 0 : 1;
}
