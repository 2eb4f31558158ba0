#include "platform/quick/filedialogquestion.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace {

// Popup.CloseOnEscape: the popup type is private to Qt.
constexpr int QQuickPopupCloseOnEscape = 0x10;

bool isInside(const QQuickItem* item, const QQuickItem* ancestor) {
    for (; item; item = item->parentItem())
        if (item == ancestor) return true;
    return false;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

bool isReturn(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

FileDialogQuestion::FileDialogQuestion(QObject* dialog, Answer answer)
    : QObject(dialog), m_dialog(dialog), m_answer(std::move(answer)) {
    connect(dialog, SIGNAL(accepted()), this, SLOT(dialogAccepted()));
    connect(dialog, SIGNAL(rejected()), this, SLOT(dialogRejected()));
}

QPointer<FileDialogQuestion> FileDialogQuestion::ask(QObject* dialog, Answer answer) {
    QPointer<FileDialogQuestion> question = new FileDialogQuestion(dialog, std::move(answer));
    question->open();
    return question;
}

bool FileDialogQuestion::isQtsOwn(const QObject* dialog) {
    if (!dialog) return false;
    // Qt's own dialog is a QML popup that the FileDialog makes and owns; a
    // desktop dialog is another process or a native window.
    const auto children = dialog->findChildren<QObject*>();
    for (const QObject* child : children)
        if (child->inherits("QQuickPlatformFileDialog") || child->inherits("QQuickFileDialogImpl"))
            return true;
    return false;
}

void FileDialogQuestion::open() {
    m_window = qobject_cast<QQuickWindow*>(m_dialog->property("parentWindow").value<QWindow*>());
    QMetaObject::invokeMethod(m_dialog, "open");
    // Answered at once (a dialog that could not show): nothing to wait for.
    if (!m_answer || !m_dialog) return;
    m_qtsOwn = isQtsOwn(m_dialog);
    if (!m_window) return;
    if (m_qtsOwn) {
        fitQtsOwn();
        m_window->installEventFilter(this);
        return;
    }
    m_home = m_dialog->parent();
    m_dialog->setParent(m_window);
    m_held = true;
    // The whole program's events: text typed through an input method goes
    // to the item with the keyboard, not through the window.
    qApp->installEventFilter(this);
}

void FileDialogQuestion::fitQtsOwn() {
    if (!m_window) return;
    // Made by the dialog's first opening, and owned by the window.
    const auto children = m_window->findChildren<QObject*>();
    for (QObject* child : children) {
        if (!child->inherits("QQuickFileDialogImpl")) continue;
        child->setProperty("modal", true);
        child->setProperty("closePolicy", int(QQuickPopupCloseOnEscape));
        // Modal: only the one just opened shows.
        if (!child->property("visible").toBool()) continue;
        m_popup = child;
        if (auto* content = child->property("contentItem").value<QQuickItem*>())
            m_popupItem = content->parentItem();
    }
    if (!m_popupItem) return;
    // Shown only when the dialog asks for a name to save under.
    QQuickItem* field = findItem(m_popupItem, QStringLiteral("fileNameTextField"));
    if (!field || !field->isVisible()) return;
    m_nameField = field;
    field->forceActiveFocus(Qt::PopupFocusReason);
    // Qt 6.4 puts whatever was typed after the folder shown, a whole path
    // too, and then shows only its last part: the path as typed is kept, and
    // taken once the dialog has taken its own.
    connect(field, SIGNAL(textEdited()), this, SLOT(keepTypedText()));
    connect(field, SIGNAL(textChanged()), this, SLOT(forgetTypedText()));
    connect(field, SIGNAL(editingFinished()), this, SLOT(takeTypedPath()));
    // The field takes in the typed name as Return finishes the editing,
    // after it says accepted: the button is pressed once it has.
    connect(field, SIGNAL(accepted()), this, SLOT(pressAcceptButton()), Qt::QueuedConnection);
}

void FileDialogQuestion::keepTypedText() {
    if (m_nameField) m_typed = m_nameField->property("text").toString();
}

void FileDialogQuestion::forgetTypedText() {
    if (!m_nameField || m_typed.isEmpty()) return;
    // The dialog showing the last part of the path typed keeps it; a file
    // picked in the list replaces it.
    const QString shown = m_nameField->property("text").toString();
    if (shown != m_typed && shown != QFileInfo(m_typed).fileName()) m_typed.clear();
}

void FileDialogQuestion::takeTypedPath() {
    if (!m_answer || !m_popup || !QDir::isAbsolutePath(m_typed)) return;
    m_popup->setProperty("selectedFile", QUrl::fromLocalFile(QDir::cleanPath(m_typed)));
}

void FileDialogQuestion::pressAcceptButton() {
    if (!m_answer || !m_popupItem || !m_dialog) return;
    // The caption the chooser gave it ("Save"): the one key that accepts.
    const QString caption = m_dialog->property("acceptLabel").toString();
    if (caption.isEmpty()) return;
    QList<QQuickItem*> stack{m_popupItem};
    while (!stack.isEmpty()) {
        QQuickItem* item = stack.takeLast();
        if (item->inherits("QQuickButton") && item->property("text").toString() == caption) {
            if (item->isEnabled()) QMetaObject::invokeMethod(item, "clicked");
            return;
        }
        stack.append(item->childItems());
    }
}

void FileDialogQuestion::dialogAccepted() {
    finish(m_dialog ? std::optional<QUrl>(m_dialog->property("selectedFile").toUrl())
                    : std::nullopt);
}

void FileDialogQuestion::dialogRejected() {
    finish(std::nullopt);
}

void FileDialogQuestion::cancel() {
    finish(std::nullopt);
}

void FileDialogQuestion::finish(std::optional<QUrl> file) {
    Answer answer = std::exchange(m_answer, nullptr);
    if (!answer) return;
    if (m_window) m_window->removeEventFilter(this);
    qApp->removeEventFilter(this);
    if (m_dialog) {
        disconnect(m_dialog, nullptr, this, nullptr);
        // The desktop's dialog goes back to its view, or, the view gone,
        // goes now that it has been answered.
        if (m_held && m_home)
            m_dialog->setParent(m_home);
        else if (m_held)
            m_dialog->deleteLater();
    }
    deleteLater();
    answer(std::move(file), m_qtsOwn);
}

bool FileDialogQuestion::eventFilter(QObject* watched, QEvent* event) {
    if (m_qtsOwn ? pressesButton(watched, event) : holdsKey(watched, event)) return true;
    return QObject::eventFilter(watched, event);
}

bool FileDialogQuestion::holdsKey(QObject* watched, QEvent* event) const {
    if (!m_window) return false;
    switch (event->type()) {
    case QEvent::InputMethod: {
        const auto* item = qobject_cast<QQuickItem*>(watched);
        if (!item || item->window() != m_window) return false;
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (watched != m_window) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The program's quit key (the menus' Ctrl+Q) still quits.
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) return false;
        // Taken here: no shortcut sees it, nothing in the window gets it.
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

bool FileDialogQuestion::pressesButton(QObject* watched, QEvent* event) const {
    if (watched != m_window || event->type() != QEvent::KeyPress || !m_popupItem) return false;
    if (!isReturn(static_cast<QKeyEvent*>(event))) return false;
    // Qt's buttons take Space only; their file list and name field take
    // Return themselves. A button that a click focused wears no ring.
    QQuickItem* focus = m_window->activeFocusItem();
    if (!focus || !focus->inherits("QQuickButton") || !focus->property("visualFocus").toBool() ||
        !isInside(focus, m_popupItem))
        return false;
    QMetaObject::invokeMethod(focus, "clicked");
    return true;
}
