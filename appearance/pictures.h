#pragma once

// The skin's drawn shapes: a plate's bevelled rim, a screw head, the scan
// lines of a read-out and a dial, as items of the module
// `Tillora.Appearance`:
//
//   Bevel     { radius; inset: 0; lineWidth: 1; topColor; bottomColor }
//             the outline of the rounded rectangle inset by `inset` with
//             corners of `radius`, stroked `lineWidth` wide on its centre
//             line, painted with a vertical gradient from `topColor` to `bottomColor`
//             over the item's height
//   ScrewHead {}  the 8 x 8 head's disc, lit from its top-left corner
//   ScanLines { radius }  1-point black lines every 3 points, inside
//             rounded corners of `radius`
//   KnobDial  { trackColor; valueColor; position }  a dial's 30 x 30 face,
//             its 270-degree track and the arc of the value (0 to 1)

#include "appearance/widgets.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRect>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPainter;

// A drawn shape of the skin, painted into images in whole device pixels at
// the scale it finally shows at, so that it is as sharp at every zoom as a
// vector shape would be. Being image nodes, the pictures obey every clip in
// every renderer (Qt 6.4's software renderer draws a Shape lying wholly
// outside a clip as if nothing clipped it). A picture that is empty inside,
// like a rim, is cut into four pieces around the empty middle, so that a
// large plate does not hold an image of its own size. The pieces are painted
// again only when the size, the scale or what the picture shows changes;
// when the item only moves (a page scrolls), each piece is put at the whole
// device pixel nearest to its place.
class SkinPicture : public ScaledImageItem {
    Q_OBJECT
public:
    using ScaledImageItem::ScaledImageItem;

    // The pieces for the item's present size at a scale (pixels per point),
    // in device pixels from the pixel the item's top-left corner is put at:
    // one, or four around an empty middle. They do not overlap.
    QList<QRect> pieces(double scale) const;
    // The picture of one piece.
    QImage paintPiece(const QRect& piece, double scale) const;

protected:
    // Where the picture draws, in item coordinates (it may reach past the
    // item).
    virtual QRectF bounds() const = 0;
    // How far in from each side of bounds() the picture draws; the middle
    // beyond is empty. None: the picture fills its bounds.
    virtual QMarginsF frame() const { return {}; }
    // Draws the picture on a painter in item coordinates.
    virtual void paint(QPainter& painter) const = 0;

    QImage image(double) const override { return {}; }
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QList<QRect> m_pieces;
};

class Bevel : public SkinPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY changed)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY changed)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY changed)
public:
    using SkinPicture::SkinPicture;

    double radius() const { return m_radius; }
    void setRadius(double radius);
    double inset() const { return m_inset; }
    void setInset(double inset);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    QColor topColor() const { return m_top; }
    void setTopColor(const QColor& color);
    QColor bottomColor() const { return m_bottom; }
    void setBottomColor(const QColor& color);

Q_SIGNALS:
    void changed();

protected:
    QRectF bounds() const override;
    QMarginsF frame() const override;
    void paint(QPainter& painter) const override;

private:
    void set(double& field, double value);
    double m_radius = 0;
    double m_inset = 0;
    double m_lineWidth = 1;
    QColor m_top = Qt::white;
    QColor m_bottom = Qt::black;
};

class ScrewHead : public SkinPicture {
    Q_OBJECT
    QML_ELEMENT
public:
    using SkinPicture::SkinPicture;

protected:
    QRectF bounds() const override { return QRectF(0, 0, 8, 8); }
    void paint(QPainter& painter) const override;
};

class ScanLines : public SkinPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using SkinPicture::SkinPicture;

    double radius() const { return m_radius; }
    void setRadius(double radius);

Q_SIGNALS:
    void radiusChanged();

protected:
    QRectF bounds() const override { return QRectF(0, 0, width(), height()); }
    void paint(QPainter& painter) const override;

private:
    double m_radius = 0;
};

class KnobDial : public SkinPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY changed)
    Q_PROPERTY(QColor valueColor READ valueColor WRITE setValueColor NOTIFY changed)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY changed)
public:
    using SkinPicture::SkinPicture;

    QColor trackColor() const { return m_track; }
    void setTrackColor(const QColor& color);
    QColor valueColor() const { return m_value; }
    void setValueColor(const QColor& color);
    double position() const { return m_position; }
    void setPosition(double position);

Q_SIGNALS:
    void changed();

protected:
    // The track's outer edge reaches 20.5 points from the face's centre.
    QRectF bounds() const override { return QRectF(-5.5, -5.5, 41, 41); }
    void paint(QPainter& painter) const override;

private:
    QColor m_track = Qt::black;
    QColor m_value = Qt::white;
    double m_position = 0;
};
