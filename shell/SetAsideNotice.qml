import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// Tells the user, once, that the money file could not be read and where it
// was put so that nothing overwrites it.
Popup {
    id: notice
    objectName: "setAsideNotice"
    required property NoticeModel notices
    required property look look

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    VQModal.showing: visible
    // The keyboard is here while it shows: Return and Escape close it, Tab
    // stays inside, and nothing behind it takes a key.
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    visible: notices.setAsideNotice !== ""
    onClosed: notices.acknowledgeSetAside()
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
            text: "THE MONEY FILE COULD NOT BE READ"
            font: EFonts.display(14)
            color: palette.windowText
        }
        TextEdit {
            objectName: "setAsideText"
            width: 460
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: notice.notices.setAsideNotice
            font: EFonts.body(13)
            color: palette.windowText
        }
        VQChromeButton {
            objectName: "setAsideOK"
            anchors.right: parent.right
            focus: true
            text: "OK"
            compact: true
            prominent: true
            onClicked: notice.close()
        }
    }
}
