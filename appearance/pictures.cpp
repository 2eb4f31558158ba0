#include "appearance/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGNode>

#include <algorithm>
#include <cmath>

// ---- SkinPicture -----------------------------------------------------------

QList<QRect> SkinPicture::pieces(double scale) const {
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0 || scale <= 0) return {};
    // One pixel more on every side for the edges' smoothing.
    const int left = int(std::floor(b.left() * scale)) - 1;
    const int top = int(std::floor(b.top() * scale)) - 1;
    const int right = int(std::ceil(b.right() * scale)) + 1;
    const int bottom = int(std::ceil(b.bottom() * scale)) + 1;
    const QRect all(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QMarginsF f = frame();
    if (f.isNull()) return {all};
    // The middle is empty from one pixel past the frame on.
    const int innerLeft = int(std::ceil((b.left() + f.left()) * scale)) + 1;
    const int innerTop = int(std::ceil((b.top() + f.top()) * scale)) + 1;
    const int innerRight = int(std::floor((b.right() - f.right()) * scale)) - 1;
    const int innerBottom = int(std::floor((b.bottom() - f.bottom()) * scale)) - 1;
    if (innerLeft >= innerRight || innerTop >= innerBottom) return {all};
    return {
        QRect(left, top, right - left, innerTop - top),
        QRect(left, innerBottom, right - left, bottom - innerBottom),
        QRect(left, innerTop, innerLeft - left, innerBottom - innerTop),
        QRect(innerRight, innerTop, right - innerRight, innerBottom - innerTop),
    };
}

QImage SkinPicture::paintPiece(const QRect& piece, double scale) const {
    QImage image(piece.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-piece.topLeft());
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

QSGNode* SkinPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const double scale = renderScale();
    QSGNode* root = old;
    if (!root || needsPicture()) {
        m_pieces = pieces(scale);
        // The pieces hang under a transform node of their own: the software
        // renderer keeps the place, opacity and clip of transform, opacity
        // and clip nodes only, and a node added later under a plain node
        // would be drawn at the window's top-left corner, unclipped, and
        // stay there until something above it moved.
        if (!root) root = new QSGTransformNode;
        while (QSGNode* child = root->firstChild())
            delete child;
        for (const QRect& piece : std::as_const(m_pieces)) {
            QSGImageNode* node = window()->createImageNode();
            node->setOwnsTexture(true);
            // Pixel for pixel: no smoothing to blur it.
            node->setFiltering(QSGTexture::Nearest);
            node->setTexture(window()->createTextureFromImage(paintPiece(piece, scale)));
            node->setFlag(QSGNode::OwnedByParent);
            root->appendChildNode(node);
        }
        pictureTaken();
    }
    if (m_pieces.isEmpty()) {
        delete root;
        return nullptr;
    }
    // The item's corner goes to the nearest whole device pixel, and the
    // pieces with it.
    const QPointF origin = deviceOrigin();
    const QPointF shift =
        (QPointF(std::round(origin.x()), std::round(origin.y())) - origin) / scale;
    int i = 0;
    for (QSGNode* child = root->firstChild(); child; child = child->nextSibling(), ++i) {
        const QRect& piece = m_pieces[i];
        static_cast<QSGImageNode*>(child)->setRect(
            QRectF(QPointF(piece.topLeft()) / scale + shift, QSizeF(piece.size()) / scale));
    }
    return root;
}

// ---- Bevel -----------------------------------------------------------------

void Bevel::set(double& field, double value) {
    if (qFuzzyCompare(field, value)) return;
    field = value;
    redraw();
    Q_EMIT changed();
}

void Bevel::setRadius(double radius) {
    set(m_radius, radius);
}

void Bevel::setInset(double inset) {
    set(m_inset, inset);
}

void Bevel::setLineWidth(double width) {
    set(m_lineWidth, width);
}

void Bevel::setTopColor(const QColor& color) {
    if (color == m_top) return;
    m_top = color;
    redraw();
    Q_EMIT changed();
}

void Bevel::setBottomColor(const QColor& color) {
    if (color == m_bottom) return;
    m_bottom = color;
    redraw();
    Q_EMIT changed();
}

QRectF Bevel::bounds() const {
    const double half = m_lineWidth / 2;
    return QRectF(m_inset - half, m_inset - half, width() - 2 * m_inset + m_lineWidth,
                  height() - 2 * m_inset + m_lineWidth);
}

QMarginsF Bevel::frame() const {
    // The sides are the line's width thick; the top and the bottom hold the
    // corners too, as deep as the outer corner's radius.
    const double w = width() - 2 * m_inset;
    const double h = height() - 2 * m_inset;
    const double corner =
        std::max(m_lineWidth, std::max(0.0, std::min({m_radius, w / 2, h / 2})) + m_lineWidth / 2);
    return QMarginsF(m_lineWidth, corner, m_lineWidth, corner);
}

void Bevel::paint(QPainter& painter) const {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillPath(Skin::ring(m_inset, m_inset, width() - 2 * m_inset, height() - 2 * m_inset,
                                m_radius, m_lineWidth),
                     gradient);
}

// ---- ScrewHead ---------------------------------------------------------------

void ScrewHead::paint(QPainter& painter) const {
    // Lit from the top-left corner: bright within a point of it, dark from
    // nine points away.
    QRadialGradient light(QPointF(0, 0), 9, QPointF(0, 0), 1);
    light.setColorAt(0, QColor(0xB8, 0xBD, 0xC4));
    light.setColorAt(1, QColor(0x4A, 0x4F, 0x56));
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 8, 8));
    painter.fillPath(disc, light);
}

// ---- ScanLines ---------------------------------------------------------------

void ScanLines::setRadius(double radius) {
    if (qFuzzyCompare(radius, m_radius)) return;
    m_radius = radius;
    redraw();
    Q_EMIT radiusChanged();
}

void ScanLines::paint(QPainter& painter) const {
    painter.fillPath(Skin::stripes(width(), height(), 3, m_radius),
                     QColor::fromRgbF(0, 0, 0, 0.22));
}

// ---- KnobDial ----------------------------------------------------------------

void KnobDial::setTrackColor(const QColor& color) {
    if (color == m_track) return;
    m_track = color;
    redraw();
    Q_EMIT changed();
}

void KnobDial::setValueColor(const QColor& color) {
    if (color == m_value) return;
    m_value = color;
    redraw();
    Q_EMIT changed();
}

void KnobDial::setPosition(double position) {
    if (qFuzzyCompare(position, m_position)) return;
    m_position = position;
    redraw();
    Q_EMIT changed();
}

namespace {
// An arc of the circle of radius 19 round the face's centre, from `start`
// degrees clockwise from three o'clock, `sweep` degrees on clockwise.
QPainterPath trackArc(double start, double sweep) {
    const QRectF circle(15 - 19, 15 - 19, 38, 38);
    QPainterPath arc;
    arc.arcMoveTo(circle, -start);
    arc.arcTo(circle, -start, -sweep);
    return arc;
}
} // namespace

void KnobDial::paint(QPainter& painter) const {
    QRadialGradient face(QPointF(0, 0), 22, QPointF(0, 0), 2);
    face.setColorAt(0, QColor(0x5A, 0x5F, 0x66));
    face.setColorAt(1, QColor(0x1E, 0x20, 0x23));
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, 30, 30));
    painter.fillPath(disc, face);
    painter.strokePath(trackArc(135, 270), QPen(m_track, 3, Qt::SolidLine, Qt::FlatCap));
    if (m_position > 0)
        painter.strokePath(trackArc(135, 360 * std::min(1.0, 0.75 * m_position)),
                           QPen(m_value, 3, Qt::SolidLine, Qt::FlatCap));
}
