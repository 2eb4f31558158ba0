import QtQuick
import QtQuick.Layouts
import Tillora.Appearance

// The frame of every sheet (see sheetmodel.h): the heading, the grouped form of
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
    // is allowed. A button with the ring (Cancel, the destructive one, a
    // button in a row) and a row that takes Return for itself (the payee)
    // take the key before it gets here.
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
        // As if tabbed to: a button shows its ring only for the keyboard.
        if (initialFocus)
            initialFocus.forceActiveFocus(Qt.TabFocusReason)
    }

    // Whether `item` lies inside `ancestor`.
    function isAncestorOf(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }

    ColumnLayout {
        id: layout
        anchors.fill: parent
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
        // between two rows. When the window is too low for the whole
        // sheet, the form scrolls and the heading and the buttons stay.
        Flickable {
            id: scroller
            objectName: "sheetScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 10
            Layout.preferredHeight: contentHeight
            Layout.minimumHeight: Math.min(contentHeight, 60)
            contentWidth: width
            contentHeight: form.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Accessible.role: Accessible.Pane

            Rectangle {
                id: form
                objectName: "sheetForm"
                x: 20
                width: scroller.width - 40
                implicitHeight: group.implicitHeight
                height: implicitHeight
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.22)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)

                Column {
                    id: group
                    width: parent.width
                }
            }

            // Where the view stands in a form taller than it.
            Rectangle {
                objectName: "sheetScrollBar"
                visible: scroller.interactive
                x: scroller.width - 9
                width: 4
                radius: 2
                y: scroller.contentY + scroller.visibleArea.yPosition * scroller.height
                height: scroller.visibleArea.heightRatio * scroller.height
                color: Qt.rgba(1, 1, 1, 0.35)
            }
        }

        // Keeps the field with the keyboard in view while the form scrolls.
        Connections {
            target: frame.Window.window
            enabled: scroller.interactive
            function onActiveFocusItemChanged() {
                const item = frame.Window.activeFocusItem
                if (!item || !frame.isAncestorOf(item, group))
                    return
                const top = item.mapToItem(group, 0, 0).y
                const bottom = top + item.height
                if (top < scroller.contentY)
                    scroller.contentY = Math.max(0, top - 8)
                else if (bottom > scroller.contentY + scroller.height)
                    scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                                 bottom - scroller.height + 8)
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
