import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// Tells the user, once, what they must know about the money book (that the
// money file could not be read and where it was put, that another copy took
// the book over), and keeps the keyboard until it is closed. Its object
// names begin with `name`.
Popup {
    id: notice
    objectName: name + "Notice"
    required property string name
    required property string heading
    // Shown while not empty.
    required property string message
    required property look look
    // Closed by the user.
    signal acknowledged

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    VQModal.showing: visible
    // The keyboard is here while it shows: Return and Escape close it, Tab
    // stays inside, and nothing behind it takes a key.
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    visible: message !== ""
    onClosed: acknowledged()
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    background: Rectangle {
        color: palette.window
        radius: 10
        border.color: notice.look.line
    }
    contentItem: Column {
        spacing: 14
        Keys.onReturnPressed: notice.close()
        Keys.onEnterPressed: notice.close()
        Text {
            text: notice.heading
            textFormat: Text.PlainText
            font: EFonts.display(14)
            color: palette.windowText
        }
        TextEdit {
            objectName: notice.name + "Text"
            width: 460
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: notice.message
            font: EFonts.body(13)
            color: palette.windowText
        }
        VQChromeButton {
            objectName: notice.name + "OK"
            anchors.right: parent.right
            focus: true
            text: "OK"
            compact: true
            prominent: true
            onClicked: notice.close()
        }
    }
}
