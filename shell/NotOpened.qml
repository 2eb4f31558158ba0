import QtQuick
import QtQuick.Window
import Tillora.Appearance

// Why this copy shows no book: it could not make sure that it is the only
// one writing it, or another copy has it and could not be brought to the
// front. The window's title is given with the message. The program ends
// when this window closes.
Window {
    id: window
    objectName: "notOpened"
    required property string heading
    required property string message

    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint
    width: 520
    height: content.implicitHeight + 40
    color: palette.window

    LookPalette {
        target: window
        look: Looks.current
    }

    Column {
        id: content
        x: 20
        y: 20
        width: window.width - 40
        spacing: 14
        Keys.onReturnPressed: window.close()
        Keys.onEnterPressed: window.close()
        Keys.onEscapePressed: window.close()
        Text {
            visible: text !== ""
            text: window.heading
            textFormat: Text.PlainText
            font: EFonts.display(14)
            color: palette.windowText
        }
        TextEdit {
            objectName: "notOpenedText"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: window.message
            font: EFonts.body(13)
            color: palette.windowText
        }
        VQChromeButton {
            objectName: "notOpenedQuit"
            anchors.right: parent.right
            focus: true
            text: "Quit"
            compact: true
            prominent: true
            onClicked: window.close()
        }
    }
}
