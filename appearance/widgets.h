#pragma once

// The skin of the hardware look. The widgets themselves are QML files of the
// module `Tillora.Appearance`, each taking the current `look` by value:
//
//   Panel   { look; padding: 12; screws: true; <one child> }
//           brushed plate (BrushedLines, or the carbon Weave in the carbon
//           look), sheen, bevel and
//           two screws. Its implicit size is the child's implicit size plus
//           the padding on every side; the child is resized to fill the
//           space inside the padding (so a ColumnLayout child follows a
//           panel that is given a size).
//   Weave   {}          carbon-fibre weave filling its rectangle (C++ below)
//   Screw   {}          8 x 8 screw head, hidden from accessibility
//   Label2  { text; look; size: 9.5 }          engraved upper-case caption;
//           given less than its natural width, it elides
//   LCD     { look; <children> }   glass read-out; children are laid out in
//           a Row, Text children should take `color: look.lcd` and
//           `font: EFonts.lcd(n)`
//   Key     { title; look; icon: ""; lit: false; wide: false; onClicked }
//           push button with optional symbol; accessibility name = title,
//           else icon, else "button"; Tab reaches it, and while it has the
//           keyboard it wears the accent focus ring (VQFocusRing, kit.h)
//   Knob    { label; value; from; to; look; onMoved } rotary dial; writes
//           `value` itself while dragged or adjusted and emits moved()
//   Icon    { name; color; size: 11; weight: "regular" | "bold" | "fill" }
//           a symbol by its platform symbol name ("plus.circle"), drawn as a
//           vector path; unknown names draw nothing
//
// The C++ below holds their geometry and rules, so that tests can check them
// without a window.

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QQuickItem>
#include <QRectF>
#include <QSGTexture>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// QML singleton `Symbols`: the one table from the platform symbol names that
// the screens use to the icon files shipped in resources/icons.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Side of the square box the path data is drawn in.
    Q_PROPERTY(double viewBox READ viewBoxSide CONSTANT)
public:
    using QObject::QObject;

    static constexpr double viewBox = 256.0;
    double viewBoxSide() const { return viewBox; }

    // Every symbol name the table knows.
    Q_INVOKABLE static QStringList names();
    Q_INVOKABLE static bool has(const QString& name);
    // The resource path of the icon for a name and weight ("regular", "bold"
    // or "fill"; a ".fill" name is always filled), or empty when unknown.
    static QString fileFor(const QString& name, const QString& weight = QStringLiteral("regular"));
    // The icon's SVG path data in a viewBox x viewBox box, or empty.
    Q_INVOKABLE static QString path(const QString& name,
                                    const QString& weight = QStringLiteral("regular"));
};

// QML singleton `Skin`: the geometry behind the widgets' vector drawing and
// the few rules they follow.
class Skin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Bands 1 point high at y = 0, step, 2 step, ... below h, clipped to a
    // rounded rectangle of the given corner radius.
    static QPainterPath stripes(double w, double h, double step, double radius);
    // The outline of the rounded rectangle (x, y, w, h, radius) stroked
    // `width` wide and centred on its edge, as a filled ring (even-odd fill),
    // so that it can be painted with a gradient.
    static QPainterPath ring(double x, double y, double w, double h, double radius, double width);

    // The accessibility name of a key.
    Q_INVOKABLE static QString keyAccessibleName(const QString& title, const QString& icon);

    // Knob: position t of a value (not clamped), the value a vertical drag of
    // dy points (down positive) sets from `start`, the value after `steps`
    // accessibility increments (negative: decrements), and the spoken value.
    Q_INVOKABLE static double knobPosition(double value, double lower, double upper);
    Q_INVOKABLE static double knobDrag(double start, double dy, double lower, double upper);
    Q_INVOKABLE static double knobAdjust(double value, double lower, double upper, int steps);
    Q_INVOKABLE static QString knobValueText(double value);
};

// An item drawn as one image, painted at the scale it finally shows at
// (page zoom times device pixels) so that it stays sharp at every zoom, and
// painted again when that scale or the item's size changes. Being an image
// node, it obeys every clip (a vector Shape entirely outside a clip is drawn
// unclipped by Qt 6.4's software renderer).
class ScaledImageItem : public QQuickItem {
    Q_OBJECT
    // The scale the image was last drawn at (for tests and the gallery).
    Q_PROPERTY(double renderScale READ renderScale NOTIFY renderScaleChanged)
public:
    explicit ScaledImageItem(QQuickItem* parent = nullptr);
    double renderScale() const { return m_scale; }

Q_SIGNALS:
    void renderScaleChanged();

protected:
    // The picture of the item at the given scale (pixels per point); a null
    // image draws nothing.
    virtual QImage image(double scale) const = 0;
    // Where the picture goes, in the item's coordinates.
    virtual QRectF imageRect() const { return boundingRect(); }
    // How the picture is sampled: a picture drawn pixel for pixel at a
    // whole-pixel place is sharpest taken as it is.
    virtual QSGTexture::Filtering filtering() const { return QSGTexture::Linear; }
    // The item's top-left corner in device pixels, as of the last polish.
    QPointF deviceOrigin() const { return m_deviceOrigin; }
    // Asks for a new picture at the next frame.
    void redraw();
    // Whether the picture must be drawn again, and that it was.
    bool needsPicture() const { return m_dirty; }
    void pictureTaken() { m_dirty = false; }

    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    double sceneScale() const;

    double m_scale = 1;
    QPointF m_deviceOrigin;
    bool m_dirty = true;
};

// The carbon-fibre weave, filling the item's rectangle; `radius` clips it to
// rounded corners.
class Weave : public ScaledImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit Weave(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);

    // Draws a w x h weave at the given scale (pixels per point).
    static QImage render(double w, double h, double scale, double radius);

Q_SIGNALS:
    void radiusChanged();

protected:
    QImage image(double scale) const override;

private:
    double m_radius = 0;
};

// A symbol of the Symbols table in one colour, drawn in a `box` x `box`
// square centred in the item. Unknown names draw nothing. Pictures are
// shared between items of the same symbol, colour and size.
class SymbolImage : public ScaledImageItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // "regular", "bold" or "fill"
    Q_PROPERTY(QString weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double box READ box WRITE setBox NOTIFY boxChanged)
public:
    explicit SymbolImage(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString weight() const { return m_weight; }
    void setWeight(const QString& weight);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double box() const { return m_box; }
    void setBox(double box);

    // The symbol filling a square of `pixels` pixels, or a null image when
    // the name is unknown.
    static QImage render(const QString& name, const QString& weight, const QColor& color,
                         int pixels);

Q_SIGNALS:
    void nameChanged();
    void weightChanged();
    void colorChanged();
    void boxChanged();

protected:
    QImage image(double scale) const override;
    QRectF imageRect() const override;
    QSGTexture::Filtering filtering() const override { return QSGTexture::Nearest; }

private:
    QString m_name;
    QString m_weight = QStringLiteral("regular");
    QColor m_color = Qt::white;
    double m_box = 0;
};

// The brushed lines of a metal plate: white bands one point high every two
// points, of thirteen faint opacities in turn, kept inside the plate's
// rounded corners. The bands are plain rectangles, so the lines stay sharp
// at every zoom and obey every clip the way other items do (a vector Shape
// entirely outside a clip is drawn unclipped by Qt 6.4's software
// renderer). The whole plate is one node of the scene graph: Qt Quick's
// software renderer goes through every node on every frame, and a plate
// has hundreds of bands. There the node paints the bands itself, only
// those in the region being redrawn; any other renderer gets them as one
// coloured mesh.
class BrushedLines : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The number of bands drawn now (for tests); none while out of sight.
    Q_PROPERTY(int bandCount READ bandCount NOTIFY bandCountChanged)
public:
    struct Band {
        QRectF rect;
        double opacity = 0;
        bool operator==(const Band&) const = default;
    };

    explicit BrushedLines(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);
    int bandCount() const { return m_bandCount; }

    // Opacity of band k (white): 0.02 + 0.025 * ((k * 7919) mod 13) / 13.
    static double opacity(int k);
    // The bands of a w x h plate with corners of the given radius: band k
    // at y = 2k, as wide as the plate is at the narrower of its two edges.
    // Empty when the plate has no area.
    static QList<Band> bands(double w, double h, double radius);

Q_SIGNALS:
    void radiusChanged();
    void bandCountChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    double m_radius = 0;
    int m_bandCount = 0;
    QList<Band> m_bands;
    // The bands changed since the node last took them.
    bool m_bandsChanged = false;
};
