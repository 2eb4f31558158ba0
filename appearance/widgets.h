#pragma once

// The skin of the hardware look. The widgets themselves are QML files of the
// module `Tillora.Appearance`, each taking the current `look` by value:
//
//   Panel   { look; padding: 12; screws: true; <one child> }
//           brushed plate (carbon Weave in the carbon look), sheen, bevel and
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

#include <QImage>
#include <QObject>
#include <QQuickItem>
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

    // Opacity of brushed line k (white): 0.02 + 0.025 * ((k * 7919) mod 13) / 13.
    static double brushedLineOpacity(int k);
    // The brushed lines of a w x h plate clipped to its rounded corners,
    // grouped by opacity: a list of { opacity, path } (SVG path data), one
    // entry per distinct opacity that occurs. Empty when h <= 0.
    Q_INVOKABLE static QVariantList brushedLines(double w, double h, double radius);
    // Bands 1 point high at y = 0, step, 2 step, ... below h, clipped to a
    // rounded rectangle of the given corner radius, as SVG path data.
    Q_INVOKABLE static QString stripes(double w, double h, double step, double radius);
    // The outline of the rounded rectangle (x, y, w, h, radius) stroked
    // `width` wide and centred on its edge, as a filled ring (even-odd fill),
    // so that it can be painted with a gradient.
    Q_INVOKABLE static QString ring(double x, double y, double w, double h, double radius,
                                    double width);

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

// The carbon-fibre weave, filling the item's rectangle. It is drawn into an
// image at the scale it finally shows at (page zoom times device pixels), so
// it stays sharp at every zoom; `radius` clips it to rounded corners.
class Weave : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The scale the image was last drawn at (for tests and the gallery).
    Q_PROPERTY(double renderScale READ renderScale NOTIFY renderScaleChanged)
public:
    explicit Weave(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);
    double renderScale() const { return m_scale; }

    // Draws a w x h weave at the given scale (pixels per point).
    static QImage render(double w, double h, double scale, double radius);

Q_SIGNALS:
    void radiusChanged();
    void renderScaleChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    double sceneScale() const;

    double m_radius = 0;
    double m_scale = 1;
    bool m_dirty = true;
};
