#include "appearance/widgets.h"

#include "appearance/userdefaults.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QSvgRenderer>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---- Symbols ---------------------------------------------------------------

namespace {

struct SymbolRow {
    const char* symbol; // the platform's symbol name the screens use
    const char* file;   // the icon's base name in resources/icons
};

// Chosen by meaning, not by shape; the filled variant of a name ending in
// ".fill" is the same icon's "-fill" file.
constexpr SymbolRow kSymbols[] = {
    {"arrow.down.circle", "arrow-circle-down"},
    {"arrow.left.arrow.right", "arrows-left-right"},
    {"arrow.up.circle", "arrow-circle-up"},
    {"banknote", "money"},
    {"bell.badge", "bell-ringing"},
    {"briefcase", "briefcase"},
    {"building.columns", "bank"},
    {"calendar", "calendar-blank"},
    {"chart.bar.xaxis", "chart-bar"},
    {"checkmark", "check"},
    {"chevron.left", "caret-left"},
    {"chevron.left.2", "caret-double-left"},
    {"chevron.right", "caret-right"},
    {"chevron.right.2", "caret-double-right"},
    {"chevron.up.chevron.down", "caret-up-down"},
    {"creditcard", "credit-card"},
    {"doc.text", "file-text"},
    {"dollarsign.circle", "currency-circle-dollar"},
    {"folder", "folder"},
    {"gauge.with.dots.needle.67percent", "gauge"},
    {"hand.wave", "hand-waving"},
    {"info.circle", "info"},
    {"iphone", "device-mobile"},
    {"list.bullet.rectangle", "list-bullets"},
    // A lock, not a shield with a tick: that reads "verified".
    {"lock.shield", "lock"},
    {"lock.shield.fill", "lock"},
    {"minus.circle", "minus-circle"},
    {"music.note", "music-note"},
    {"music.note.list", "playlist"},
    {"paintpalette", "palette"},
    {"plus", "plus"},
    {"plus.circle", "plus-circle"},
    {"plus.forwardslash.minus", "plus-minus"},
    {"questionmark.circle", "question"},
    {"square.and.arrow.down", "tray-arrow-down"},
    {"square.and.arrow.up", "export"},
    {"wallet.pass", "wallet"},
};

const SymbolRow* findSymbol(const QString& name) {
    for (const SymbolRow& row : kSymbols) {
        if (name == QLatin1String(row.symbol)) return &row;
    }
    return nullptr;
}

QString readPathData(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&f);
    QString data;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("path")) {
            if (!data.isEmpty()) data += QLatin1Char(' ');
            data += xml.attributes().value(QLatin1String("d")).toString();
        }
    }
    if (xml.hasError()) return {};
    return data;
}

} // namespace

QStringList Symbols::names() {
    QStringList list;
    for (const SymbolRow& row : kSymbols)
        list.append(QLatin1String(row.symbol));
    return list;
}

bool Symbols::has(const QString& name) {
    return findSymbol(name) != nullptr;
}

QString Symbols::fileFor(const QString& name, const QString& weight) {
    const SymbolRow* row = findSymbol(name);
    if (!row) return {};
    QString suffix;
    if (name.endsWith(QLatin1String(".fill")) || weight == QLatin1String("fill"))
        suffix = QStringLiteral("-fill");
    else if (weight == QLatin1String("bold"))
        suffix = QStringLiteral("-bold");
    return QStringLiteral(":/tillora/icons/") + QLatin1String(row->file) + suffix +
           QStringLiteral(".svg");
}

QString Symbols::path(const QString& name, const QString& weight) {
    static QHash<QString, QString> cache;
    const QString file = fileFor(name, weight);
    if (file.isEmpty()) return {};
    auto it = cache.constFind(file);
    if (it != cache.constEnd()) return *it;
    const QString data = readPathData(file);
    cache.insert(file, data);
    return data;
}

// ---- Skin geometry ---------------------------------------------------------

namespace {

// How far the rounded corners push the edge in at height y.
double cornerInset(double y, double h, double r) {
    double dy = 0;
    if (y < r)
        dy = r - y;
    else if (y > h - r)
        dy = y - (h - r);
    else
        return 0;
    dy = std::min(dy, r);
    return r - std::sqrt(std::max(0.0, r * r - dy * dy));
}

void appendBand(QPainterPath& out, double w, double h, double y, double r) {
    const double top = std::max(0.0, y);
    const double bottom = std::min(h, y + 1.0);
    if (bottom <= top) return;
    const double a = cornerInset(top, h, r);
    const double b = cornerInset(bottom, h, r);
    if (w - 2 * a <= 0 && w - 2 * b <= 0) return;
    out.moveTo(a, top);
    out.lineTo(w - a, top);
    out.lineTo(w - b, bottom);
    out.lineTo(b, bottom);
    out.closeSubpath();
}

double usableRadius(double w, double h, double r) {
    return std::max(0.0, std::min({r, w / 2, h / 2}));
}

// Quarter circles from edge to edge, clockwise from the top-left corner.
void appendRoundedRect(QPainterPath& out, double x, double y, double w, double h, double r) {
    if (w <= 0 || h <= 0) return;
    r = usableRadius(w, h, r);
    if (r <= 0) {
        out.addRect(QRectF(x, y, w, h));
        return;
    }
    const double d = 2 * r;
    out.moveTo(x + r, y);
    out.lineTo(x + w - r, y);
    out.arcTo(QRectF(x + w - d, y, d, d), 90, -90);
    out.lineTo(x + w, y + h - r);
    out.arcTo(QRectF(x + w - d, y + h - d, d, d), 0, -90);
    out.lineTo(x + r, y + h);
    out.arcTo(QRectF(x, y + h - d, d, d), 270, -90);
    out.lineTo(x, y + r);
    out.arcTo(QRectF(x, y, d, d), 180, -90);
    out.closeSubpath();
}

} // namespace

QPainterPath Skin::stripes(double w, double h, double step, double radius) {
    QPainterPath out;
    if (h <= 0 || w <= 0 || step <= 0) return out;
    const double r = usableRadius(w, h, radius);
    for (int k = 0; k * step < h; ++k)
        appendBand(out, w, h, k * step, r);
    return out;
}

QPainterPath Skin::ring(double x, double y, double w, double h, double radius, double width) {
    const double half = width / 2;
    QPainterPath out;
    out.setFillRule(Qt::OddEvenFill);
    appendRoundedRect(out, x - half, y - half, w + width, h + width, radius + half);
    appendRoundedRect(out, x + half, y + half, w - width, h - width, std::max(0.0, radius - half));
    return out;
}

QString Skin::keyAccessibleName(const QString& title, const QString& icon) {
    if (!title.isEmpty()) return title;
    if (!icon.isEmpty()) return icon;
    return QStringLiteral("button");
}

double Skin::knobPosition(double value, double lower, double upper) {
    return (value - lower) / std::max(upper - lower, 0.0001);
}

namespace {
double clampKnob(double v, double lower, double upper) {
    if (v < lower) v = lower;
    if (v > upper) v = upper;
    return v;
}
} // namespace

double Skin::knobDrag(double start, double dy, double lower, double upper) {
    return clampKnob(start + (upper - lower) * (dy / -150.0), lower, upper);
}

double Skin::knobAdjust(double value, double lower, double upper, int steps) {
    return clampKnob(value + steps * ((upper - lower) / 20.0), lower, upper);
}

QString Skin::knobValueText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return QString::fromLatin1(text);
}

// ---- ScaledImageItem -------------------------------------------------------

ScaledImageItem::ScaledImageItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    // The page zoom lives in the user defaults; a change there rescales
    // every ancestor, so look again at the next frame.
    if (Settings* settings = UserDefaults::instance())
        connect(settings, &Settings::changed, this, [this] { polish(); });
    polish();
}

void ScaledImageItem::redraw() {
    m_dirty = true;
    update();
}

double ScaledImageItem::sceneScale() const {
    const QPointF a = mapToScene(QPointF(0, 0));
    const QPointF b = mapToScene(QPointF(1, 0));
    double s = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (const QQuickWindow* w = window()) s *= w->effectiveDevicePixelRatio();
    return s > 0 ? s : 1.0;
}

void ScaledImageItem::updatePolish() {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QPointF origin = mapToScene(QPointF(0, 0)) * dpr;
    if (origin != m_deviceOrigin) {
        m_deviceOrigin = origin;
        update();
    }
    const double s = sceneScale();
    if (!qFuzzyCompare(s, m_scale)) {
        m_scale = s;
        m_dirty = true;
        Q_EMIT renderScaleChanged();
    }
    if (m_dirty) update();
}

void ScaledImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) m_dirty = true;
    polish();
}

void ScaledImageItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged ||
        change == ItemParentHasChanged || change == ItemVisibleHasChanged) {
        m_dirty = true;
        polish();
    }
}

QSGNode* ScaledImageItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    const QRectF rect = imageRect();
    if (rect.width() <= 0 || rect.height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(filtering());
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage picture = image(m_scale);
        if (picture.isNull()) {
            delete node;
            return nullptr;
        }
        node->setTexture(window()->createTextureFromImage(picture));
        m_dirty = false;
    }
    node->setRect(rect);
    return node;
}

// ---- Weave -----------------------------------------------------------------

Weave::Weave(QQuickItem* parent) : ScaledImageItem(parent) {}

void Weave::setRadius(double radius) {
    if (qFuzzyCompare(radius, m_radius)) return;
    m_radius = radius;
    redraw();
    Q_EMIT radiusChanged();
}

QImage Weave::image(double scale) const {
    return render(width(), height(), scale, m_radius);
}

QImage Weave::render(double w, double h, double scale, double radius) {
    const int pw = std::max(1, int(std::ceil(w * scale)));
    const int ph = std::max(1, int(std::ceil(h * scale)));
    QImage image(pw, ph, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (w <= 0 || h <= 0) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
        p.setClipPath(clip);
    }
    p.fillRect(QRectF(0, 0, w, h), QColor(0x18, 0x19, 0x1B));
    p.setPen(Qt::NoPen);
    for (int r = 0; 8.0 * r < h; ++r) {
        for (int c = 0; 8.0 * c < w; ++c) {
            const bool across = (r + c) % 2 == 0;
            const QRectF cell(8.0 * c + 0.5, 8.0 * r + 0.5, across ? 7 : 3, across ? 3 : 7);
            QLinearGradient g(cell.topLeft(), cell.bottomRight());
            g.setColorAt(0, QColor(255, 255, 255, qRound(0.1 * 255)));
            g.setColorAt(1, QColor(0, 0, 0, qRound(0.3 * 255)));
            p.setBrush(g);
            p.drawRoundedRect(cell, 1.5, 1.5);
        }
    }
    return image;
}

// ---- SymbolImage -----------------------------------------------------------

SymbolImage::SymbolImage(QQuickItem* parent) : ScaledImageItem(parent) {}

void SymbolImage::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    redraw();
    Q_EMIT nameChanged();
}

void SymbolImage::setWeight(const QString& weight) {
    if (weight == m_weight) return;
    m_weight = weight;
    redraw();
    Q_EMIT weightChanged();
}

void SymbolImage::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    redraw();
    Q_EMIT colorChanged();
}

void SymbolImage::setBox(double box) {
    if (qFuzzyCompare(box, m_box)) return;
    m_box = box;
    redraw();
    Q_EMIT boxChanged();
}

QRectF SymbolImage::imageRect() const {
    // The picture is whole pixels wide; it is shown pixel for pixel, centred
    // as nearly as whole device pixels allow.
    const double s = renderScale();
    const double side = std::ceil(m_box * s) / s;
    const auto snap = [s](double origin, double at) {
        return (std::round(origin + at * s) - origin) / s;
    };
    return QRectF(snap(deviceOrigin().x(), (width() - side) / 2),
                  snap(deviceOrigin().y(), (height() - side) / 2), side, side);
}

QImage SymbolImage::image(double scale) const {
    return render(m_name, m_weight, m_color, int(std::ceil(m_box * scale)));
}

QImage SymbolImage::render(const QString& name, const QString& weight, const QColor& color,
                           int pixels) {
    if (pixels <= 0) return {};
    // A screen shows the same few symbols in a few colours on many rows.
    static QHash<QString, QImage> cache;
    const QString key = name + QLatin1Char('|') + weight + QLatin1Char('|') +
                        QString::number(color.rgba(), 16) + QLatin1Char('|') +
                        QString::number(pixels);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const QString data = Symbols::path(name, weight);
    if (data.isEmpty()) return {};
    const QByteArray svg =
        QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ") +
        QByteArray::number(Symbols::viewBox) + ' ' + QByteArray::number(Symbols::viewBox) +
        QByteArrayLiteral("\"><path fill=\"#ffffff\" d=\"") + data.toLatin1() +
        QByteArrayLiteral("\"/></svg>");
    QSvgRenderer renderer(svg);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
        // The white shape becomes the symbol's colour, its edges kept.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    if (cache.size() > 1024) cache.clear();
    cache.insert(key, image);
    return image;
}

// ---- BrushedLines ----------------------------------------------------------

BrushedLines::BrushedLines(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void BrushedLines::setRadius(double radius) {
    if (qFuzzyCompare(radius, m_radius)) return;
    m_radius = radius;
    polish();
    Q_EMIT radiusChanged();
}

double BrushedLines::opacity(int k) {
    return 0.02 + 0.025 * double((qint64(k) * 7919) % 13) / 13.0;
}

QList<BrushedLines::Band> BrushedLines::bands(double w, double h, double radius) {
    QList<Band> out;
    if (h <= 0 || w <= 0) return out;
    const double r = usableRadius(w, h, radius);
    out.reserve(qsizetype(std::ceil(h / 2)));
    for (int k = 0; 2.0 * k < h; ++k) {
        const double top = 2.0 * k;
        const double bottom = std::min(h, top + 1.0);
        // A rectangle rather than the corner's slant: never wider than the
        // plate at either of its edges, so nothing shows past the corner.
        const double inset = std::max(cornerInset(top, h, r), cornerInset(bottom, h, r));
        if (w - 2 * inset <= 0) continue;
        out.append({QRectF(inset, top, w - 2 * inset, bottom - top), opacity(k)});
    }
    return out;
}

void BrushedLines::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) polish();
}

void BrushedLines::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged) polish();
}

void BrushedLines::updatePolish() {
    // However often the plate was resized since the last frame, the bands
    // are worked out once, before that frame. A plate out of sight (a kept,
    // hidden screen) keeps none, so that it costs the frames of what shows
    // nothing.
    QList<Band> fresh = isVisible() ? bands(width(), height(), m_radius) : QList<Band>();
    if (fresh != m_bands) {
        m_bands = std::move(fresh);
        m_bandsChanged = true;
        update();
    }
    if (m_bandCount != m_bands.size()) {
        m_bandCount = int(m_bands.size());
        Q_EMIT bandCountChanged();
    }
}

namespace {

QColor bandColor(const BrushedLines::Band& band) {
    return QColor::fromRgbF(1, 1, 1, float(band.opacity));
}

// The bands painted by the software renderer's own painter, each as that
// renderer paints a rectangle node: the same painter state, then one
// fillRect, so that the plate looks exactly as it did with a node per
// band.
class PaintedBands : public QSGRenderNode {
public:
    explicit PaintedBands(QQuickWindow* window) : m_window(window) {}

    void setBands(const QList<BrushedLines::Band>& bands, const QRectF& bounds) {
        m_bands = bands;
        m_bounds = bounds;
        markDirty(QSGNode::DirtyMaterial);
    }

    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_bounds; }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::PainterResource));
        if (!painter) return;
        // A node under a clip whose region is empty lies wholly outside
        // it: nothing of it shows. (The renderer then hands over an empty
        // region, as it does to a node that nothing clips, and clips the
        // painter to an empty rectangle, which a painter takes for none.)
        const QRegion* region = state->clipRegion();
        const bool hasRegion = region && !region->isEmpty();
        if (!hasRegion && underClip()) return;
        // The renderer may have clipped the painter to what the node may
        // cover; the node's clip narrows that, never replaces it. Both are
        // in window coordinates, so they are set before the transform, as
        // the renderer does.
        painter->resetTransform();
        if (hasRegion)
            painter->setClipRegion(*region,
                                   painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        const QRect device(0, 0, painter->device()->width(), painter->device()->height());
        const QRect clip =
            painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() & device : device;
        if (clip.isEmpty()) return;
        const QTransform transform = worldTransform();
        painter->setTransform(transform, false);
        painter->setOpacity(inheritedOpacity());
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Only the bands across the clip: the bands run top to bottom.
        const QRectF area = transform.inverted().mapRect(QRectF(clip));
        auto band = std::lower_bound(
            m_bands.cbegin(), m_bands.cend(), area.top(),
            [](const BrushedLines::Band& b, double top) { return b.rect.bottom() < top; });
        for (; band != m_bands.cend() && band->rect.top() <= area.bottom(); ++band)
            painter->fillRect(band->rect, bandColor(*band));
    }

private:
    bool underClip() const {
        for (const QSGNode* n = parent(); n; n = n->parent())
            if (n->type() == QSGNode::ClipNodeType) return true;
        return false;
    }

    // The transform the software renderer gives the nodes under this one:
    // the transform nodes' matrices, composed from the root down in the
    // same order and precision. matrix() hands over the same transform in
    // single precision, which may move an edge by a fraction of a pixel's
    // shade at some zooms.
    QTransform worldTransform() const {
        QVarLengthArray<const QSGTransformNode*, 32> chain;
        for (const QSGNode* n = parent(); n; n = n->parent())
            if (n->type() == QSGNode::TransformNodeType)
                chain.append(static_cast<const QSGTransformNode*>(n));
        QTransform transform;
        for (auto it = chain.crbegin(); it != chain.crend(); ++it)
            transform = (*it)->matrix().toTransform() * transform;
        return transform;
    }

    QQuickWindow* m_window;
    QList<BrushedLines::Band> m_bands;
    QRectF m_bounds;
};

// The bands as one mesh of two triangles each, coloured per vertex with the
// premultiplied colour a rectangle node would give them.
void fillMesh(QSGGeometry* geometry, const QList<BrushedLines::Band>& bands) {
    geometry->allocate(int(bands.size()) * 6);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    for (const BrushedLines::Band& band : bands) {
        const QColor color = bandColor(band);
        const auto a = uchar(qRound(color.alphaF() * 255));
        const auto c = uchar(qRound(color.redF() * color.alphaF() * 255));
        const QRectF& r = band.rect;
        const auto corner = [&](double x, double y) { (v++)->set(float(x), float(y), c, c, c, a); };
        corner(r.left(), r.top());
        corner(r.right(), r.top());
        corner(r.left(), r.bottom());
        corner(r.right(), r.top());
        corner(r.right(), r.bottom());
        corner(r.left(), r.bottom());
    }
}

} // namespace

QSGNode* BrushedLines::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (m_bands.isEmpty()) {
        delete old;
        return nullptr;
    }
    const bool changed = m_bandsChanged || !old;
    m_bandsChanged = false;
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = old ? static_cast<PaintedBands*>(old) : new PaintedBands(window());
        if (changed) node->setBands(m_bands, boundingRect());
        return node;
    }
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    if (changed) {
        fillMesh(node->geometry(), m_bands);
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return node;
}
