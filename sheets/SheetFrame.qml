import QtQuick
import QtQuick.Layouts
import Tillora.Appearance

// The frame of every sheet (see frame.h): the heading, the grouped form of
// the sheet's rows, and the buttons. It lays out and calls the sheet's
// actions; it closes nothing itself.
FocusScope {
    id: frame
    objectName: "sheetFrame"
    required property string title
    property string saveTitle: "Save"
    property bool canSave: true
    property real sheetWidth: 520
    // The destructive button, on the left, only while it has a caption.
    property string extraTitle: ""
    property var extra: function () {}
    required property var cancel
    required property var save
    // The field that has the keyboard when the sheet opens.
    property Item initialFocus: null
    default property alias rows: group.data
    readonly property look look: Looks.current

    // The confirming button, also for Return and Enter: only while saving
    // is allowed. A row that takes Return for itself (the payee) accepts
    // the key before it gets here.
    function confirm() {
        if (frame.canSave)
            frame.save()
    }

    implicitWidth: sheetWidth
    implicitHeight: layout.implicitHeight
    focus: true

    Keys.onReturnPressed: confirm()
    Keys.onEnterPressed: confirm()

    Component.onCompleted: {
        if (initialFocus)
            initialFocus.forceActiveFocus()
    }

    ColumnLayout {
        id: layout
        width: frame.width
        spacing: 0

        Text {
            objectName: "sheetName"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            Layout.bottomMargin: 6
            text: frame.title.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: EFonts.display(14)
            color: frame.look.text
            Accessible.role: Accessible.Heading
        }

        // The grouped form: the rows on one rounded plate, a hairline
        // between two rows.
        Rectangle {
            objectName: "sheetForm"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            implicitHeight: group.implicitHeight
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.22)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            Column {
                id: group
                width: parent.width
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 10

            VQChromeButton {
                objectName: "extraButton"
                visible: frame.extraTitle !== ""
                text: frame.extraTitle
                destructive: true
                compact: true
                onClicked: frame.extra()
            }
            Item {
                Layout.fillWidth: true
            }
            VQChromeButton {
                objectName: "cancelButton"
                text: "Cancel"
                compact: true
                onClicked: frame.cancel()
            }
            VQChromeButton {
                objectName: "saveButton"
                text: frame.saveTitle
                prominent: true
                compact: true
                enabled: frame.canSave
                onClicked: frame.confirm()
            }
        }
    }
}
