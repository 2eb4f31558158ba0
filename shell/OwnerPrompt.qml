import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// The owner check's question while the book is open (switching the privacy
// lock on asks it once): over the window, with the keyboard in its field,
// and nothing behind it reachable until it is answered. Escape cancels.
Popup {
    id: box
    objectName: "ownerPrompt"
    required property LockModel lock
    required property look look

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    VQModal.showing: visible
    focus: true
    // While the answer is checked there is nothing to cancel.
    closePolicy: lock.checking ? Popup.NoAutoClose : Popup.CloseOnEscape
    padding: 20
    width: 380
    visible: lock.asking
    onOpened: if (content.item) content.item.focusField()
    // Closed by Escape while the question still waits: that is a cancel.
    onClosed: if (lock.asking) lock.cancel()
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    background: Rectangle {
        color: palette.window
        radius: 10
        border.color: box.look.line
    }
    // Made for each question and gone with it: Qt 6.4's software renderer
    // crashed drawing a kit button's vector shape kept in this popup from
    // one showing to the next.
    contentItem: Loader {
        id: content
        active: box.lock.asking
        onLoaded: if (box.opened) item.focusField()
        sourceComponent: SecretPrompt {
            lock: box.lock
            look: box.look
        }
    }
}
