#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QQuickItem;
class QQuickWindow;

// One question put to a FileDialog of QtQuick.Dialogs, from its opening to
// the user's answer: the open and the save choosers ask through it.
//
// Qt's own dialog, where the desktop offers none, is a popup in the window
// that asked, and goes with the view that holds it. It is kept modal (a
// click outside it would otherwise close it as a silent cancel); asking for
// a name to save under, it opens with the keyboard in its file name field,
// which takes a whole path as well as a name; and Return presses its button
// with the ring, or from the name field its accepting button, as the
// desktop's dialogs do.
//
// The desktop's own dialog is a window of another program: it stays up
// whatever becomes of the view that asked. So the window holds the dialog
// until the user answers it, and the answer still arrives after the view
// has gone. Meanwhile the window that asked takes no key but Ctrl+Q, nor
// text typed through an input method: the desktop does not keep it from
// taking keys behind a dialog of another program, and nothing in it may
// change or close under the question.
class FileDialogQuestion : public QObject {
    Q_OBJECT
public:
    // The file accepted, or none when the user cancelled; and whether the
    // dialog was Qt's own.
    using Answer = std::function<void(std::optional<QUrl> file, bool qtsOwn)>;

    // Opens `dialog`, whose title, filters and folder are set, and waits
    // for the user. `answer` runs once, when the user answers; a question
    // whose dialog goes unanswered (Qt's own, with its view) destroys
    // `answer` uncalled.
    static QPointer<FileDialogQuestion> ask(QObject* dialog, Answer answer);

    // Whether the dialog, once it has been opened, is Qt's own.
    static bool isQtsOwn(const QObject* dialog);

    // Ends the question now as cancelled: a newer one to the same dialog
    // takes its place.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void dialogAccepted();
    void dialogRejected();
    void pressAcceptButton();
    void keepTypedText();
    void forgetTypedText();
    void takeTypedPath();

private:
    FileDialogQuestion(QObject* dialog, Answer answer);
    void open();
    void fitQtsOwn();
    void finish(std::optional<QUrl> file);
    bool holdsKey(QObject* watched, QEvent* event) const;
    bool pressesButton(QObject* watched, QEvent* event) const;

    QPointer<QObject> m_dialog;
    Answer m_answer;
    bool m_qtsOwn = false;
    QPointer<QQuickWindow> m_window;
    // Qt's own dialog: the popup, and its item, which holds all of its
    // controls; the name field when it asks for a name.
    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_popupItem;
    QPointer<QQuickItem> m_nameField;
    QString m_typed; // in the name field, as the user typed it
    // The desktop's dialog, held by the window: the object that held it
    // before, gone once its view has.
    bool m_held = false;
    QPointer<QObject> m_home;
};
