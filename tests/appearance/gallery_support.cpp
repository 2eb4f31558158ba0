/*
 * Renders the QML gallery page offscreen for one look and one zoom, and reports where its named
 * items landed. renderGallery first writes the zoom into the installed user defaults, then loads
 * GalleryWindow.qml into a view on the caller's engine, sets its lookId and sizes the window to
 * the page size times the zoom. It pumps events and grabs the window several times, then walks the
 * whole item tree with collect. collect records scene rectangles by object name and the render
 * scale of the first Weave item it finds. A load failure returns the QML errors with no image and
 * no rectangles.
 */
#include "tests/appearance/gallery_support.h"

#include "appearance/kit.h"
#include "appearance/userdefaults.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cmath>

namespace {
// The walk is depth-first with the parent before its children, so an outer item keeps a name that
// an inner part repeats. A weaveScale of 0 means "none found yet".
void collect(QQuickItem* item, QHash<QString, QRectF>& rects, double& weaveScale) {
    // The first item of a name wins; controls may name their inner parts.
    if (!item->objectName().isEmpty() && !rects.contains(item->objectName()))
        rects.insert(item->objectName(),
                     item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    // This compares the exact class name, so an item of a class derived from Weave is not counted.
    if (weaveScale == 0 && item->metaObject()->className() == QByteArray("Weave"))
        weaveScale = item->property("renderScale").toDouble();
    for (QQuickItem* child : item->childItems())
        collect(child, rects, weaveScale);
}
} // namespace

GalleryShot renderGallery(QQmlEngine& engine, const QString& lookId, double zoom) {
    GalleryShot shot;
    // The zoom is written before the page is loaded. When no user defaults are installed, this
    // step is skipped.
    if (Settings* settings = UserDefaults::instance()) settings->setValue(VQZoom::key, zoom);

    // The view uses the caller's engine, so that engine's import paths apply. The view is
    // destroyed on return, and the shot keeps its own QImage.
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(TILLORA_GALLERY_QML "/GalleryWindow.qml")));
    // All load errors are joined, one per line, into shot.error.
    if (view.status() != QQuickView::Ready) {
        for (const auto& e : view.errors())
            shot.error += e.toString() + QLatin1Char('\n');
        return shot;
    }
    view.rootObject()->setProperty("lookId", lookId);
    // Rounding keeps fractional zooms from being truncated; at zoom 2 the window is 1800 x 1240.
    view.resize(int(std::lround(kGalleryWidth * zoom)), int(std::lround(kGalleryHeight * zoom)));
    view.show();
    // Let bindings, polish and the weave's own redraw settle.
    for (int i = 0; i < 3; ++i) {
        // Each pass handles pending events and grabs again; only the last grab is kept.
        QCoreApplication::processEvents();
        shot.image = view.grabWindow();
    }
    // From the window's content, so that open popups are found too.
    collect(view.contentItem(), shot.rects, shot.weaveScale);
    return shot;
}
