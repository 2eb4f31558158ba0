#include "appearance/focusscroll.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace {

// The focus ring lies 4 points outside its control; a little more shows it
// whole.
constexpr double kRingRoom = 6;

// How far a viewport of `size` starting at `start` (within `lo` ... `hi`
// of content) moves so that the span [a, b] of the viewport's own
// coordinates shows: as little as possible; a span larger than the viewport
// only when none of it shows, and then from its start.
double shift(double a, double b, double size) {
    if (b - a <= size) {
        if (a < 0) return a;
        if (b > size) return b - size;
        return 0;
    }
    if (b < 0 || a > size) return a;
    return 0;
}

// Moves the flickable's content by (dx, dy), kept inside its bounds.
void scrollBy(QQuickItem* flickable, double dx, double dy) {
    const auto number = [flickable](const char* name) {
        return flickable->property(name).toDouble();
    };
    const auto move = [&](const char* position, const char* origin, const char* extent,
                          double viewport, double by) {
        if (by == 0) return;
        const double lo = number(origin);
        const double hi = lo + std::max(0.0, number(extent) - viewport);
        const double to = std::clamp(number(position) + by, lo, hi);
        if (to != number(position)) flickable->setProperty(position, to);
    };
    move("contentX", "originX", "contentWidth", flickable->width(), dx);
    move("contentY", "originY", "contentHeight", flickable->height(), dy);
}

// The flickable has more to show than its height.
bool scrollsVertically(const QQuickItem* flickable) {
    return flickable && flickable->isVisible() &&
           flickable->property("contentHeight").toDouble() > flickable->height() + 0.5;
}

} // namespace

namespace VQFocusScroll {

void reveal(QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return;
    // The part to show, in the coordinates of `from`: the item and its ring
    // at first, then whatever of it an inner flickable lets through.
    QQuickItem* from = item;
    QRectF area(-kRingRoom, -kRingRoom, item->width() + 2 * kRingRoom,
                item->height() + 2 * kRingRoom);
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) continue;
        QRectF r = from->mapRectToItem(p, area);
        scrollBy(p, shift(r.left(), r.right(), p->width()),
                 shift(r.top(), r.bottom(), p->height()));
        r = from->mapRectToItem(p, area).intersected(QRectF(0, 0, p->width(), p->height()));
        if (r.isEmpty()) return;
        from = p;
        area = r;
    }
}

bool scrollByKey(QQuickItem* page, int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Home &&
        key != Qt::Key_End)
        return false;
    if (!scrollsVertically(page)) return false;
    // A list places its far rows itself: its content height is an
    // estimate until it has made them.
    const bool list = page->inherits("QQuickListView");
    if (list && key == Qt::Key_Home) {
        QMetaObject::invokeMethod(page, "positionViewAtBeginning");
        return true;
    }
    if (list && key == Qt::Key_End) {
        QMetaObject::invokeMethod(page, "positionViewAtEnd");
        return true;
    }
    const double height = page->height();
    const double top = page->property("originY").toDouble();
    const double bottom = top + std::max(0.0, page->property("contentHeight").toDouble() - height);
    const double now = page->property("contentY").toDouble();
    double to = now;
    switch (key) {
    case Qt::Key_PageUp:
        to = now - 0.9 * height;
        break;
    case Qt::Key_PageDown:
        to = now + 0.9 * height;
        break;
    case Qt::Key_Home:
        to = top;
        break;
    case Qt::Key_End:
        to = bottom;
        break;
    }
    to = std::clamp(to, top, bottom);
    if (to != now) page->setProperty("contentY", to);
    return true;
}

void install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp, [](QObject* object) {
        QPointer<QQuickItem> item = qobject_cast<QQuickItem*>(object);
        // A window that comes back to the front hands its focus over again:
        // the page stays where the user scrolled it.
        static QHash<QWindow*, QPointer<QQuickItem>> last;
        if (!item || !item->window()) return;
        QPointer<QQuickItem>& before = last[item->window()];
        if (before == item) return;
        before = item;
        // After the turn that moved the focus: a control made or moved in
        // it has its place by then.
        QTimer::singleShot(0, qApp, [item] { reveal(item); });
    });
}

} // namespace VQFocusScroll
