#include "shell/focusreturn.h"

#include <QTimer>
#include <QVariant>

namespace {

// The item can take the keyboard: it is still in a window and shows.
bool usable(const QQuickItem* item) {
    return item && item->window() && item->isVisible() && item->isEnabled();
}

// The list (a ListView) whose content item `content` is, or null.
QQuickItem* listOfContent(QQuickItem* content) {
    QQuickItem* list = content ? content->parentItem() : nullptr;
    if (!list || !list->inherits("QQuickListView")) return nullptr;
    return list->property("contentItem").value<QQuickItem*>() == content ? list : nullptr;
}

// The list's row stop, if it has one.
QQuickItem* stopOf(QQuickItem* list) {
    const auto content = list->property("contentItem").value<QQuickItem*>();
    if (!content) return nullptr;
    const auto children = content->childItems();
    for (QQuickItem* child : children)
        if (child->property("listView").value<QObject*>() == list) return child;
    return nullptr;
}

int currentIndex(const QQuickItem* list) {
    return list->property("currentIndex").toInt();
}

void moveStop(QQuickItem* stop, int row) {
    QMetaObject::invokeMethod(stop, "move", Q_ARG(QVariant, row), Q_ARG(QVariant, 1));
}

bool inPopup(const QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem")) return true;
    return false;
}

} // namespace

void FocusReturn::setWindow(QQuickWindow* window) {
    if (window == m_window) return;
    disconnect(m_following);
    m_window = window;
    if (window)
        m_following =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusReturn::focusMoved);
    focusMoved();
    Q_EMIT windowChanged();
}

void FocusReturn::focusMoved() {
    QQuickItem* item = m_window ? m_window->activeFocusItem() : nullptr;
    if (item && !inPopup(item)) m_outside = item;
}

void FocusReturn::remember() {
    QQuickItem* item = m_outside;
    m_item = item;
    m_list = nullptr;
    m_stop = nullptr;
    m_row = -1;
    m_before = nullptr;
    if (!item) return;
    // A control keeps how it got the keyboard (its ring shows only for the
    // keyboard's); the skin's own keys show it whenever they have it.
    const QVariant reason = item->property("focusReason");
    m_reason = reason.isValid() ? Qt::FocusReason(reason.toInt()) : Qt::TabFocusReason;
    m_before = item->nextItemInFocusChain(false);

    if (auto list = item->property("listView").value<QQuickItem*>()) {
        m_list = list;
        m_stop = item;
        m_row = currentIndex(list);
        return;
    }
    for (QQuickItem* row = item; row && row->parentItem(); row = row->parentItem()) {
        QQuickItem* list = listOfContent(row->parentItem());
        if (!list) continue;
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                                  Q_ARG(qreal, row->x() + 1), Q_ARG(qreal, row->y() + 1));
        m_list = list;
        m_stop = stopOf(list);
        m_row = index;
        return;
    }
}

void FocusReturn::restore() {
    // The sheet's change reaches the screens' models in the next turn of
    // the event loop (they compute once per turn), and their lists follow
    // when they are next laid out.
    QTimer::singleShot(0, this, &FocusReturn::restoreNow);
}

void FocusReturn::restoreNow() {
    if (m_list) m_list->ensurePolished();
    if (usable(m_item)) {
        m_item->forceActiveFocus(m_reason);
        // A row stop whose row went: the row that took its place.
        if (m_item == m_stop && m_list && currentIndex(m_list) < 0 && m_row >= 0)
            moveStop(m_stop, m_row);
    } else if (usable(m_stop) && m_row >= 0 && m_list->property("count").toInt() > 0) {
        m_stop->forceActiveFocus(Qt::TabFocusReason);
        moveStop(m_stop, m_row);
    } else if (usable(m_before)) {
        m_before->forceActiveFocus(Qt::TabFocusReason);
    }
    m_item = nullptr;
    m_list = nullptr;
    m_stop = nullptr;
    m_before = nullptr;
}
