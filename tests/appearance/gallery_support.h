#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

class QQmlEngine;

// Renders the gallery page in one look at one page zoom, offscreen, and
// reports where its named widgets landed (window coordinates in pixels).
struct GalleryShot {
    QImage image;
    QHash<QString, QRectF> rects;
    double weaveScale = 0; // the render scale of the first weave, if any
    QString error;
};

// Needs a QGuiApplication, Appearance::install() and an engine with the
// module's import path; writes "vlq.zoom" into the installed settings.
GalleryShot renderGallery(QQmlEngine& engine, const QString& lookId, double zoom);

// The page size at zoom 1.
constexpr int kGalleryWidth = 900;
constexpr int kGalleryHeight = 620;
