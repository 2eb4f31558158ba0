import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tillora.Appearance
import Tillora.Sheets

// A caption and a day. The day shows in the user's short date form and can
// be typed over: the text is read when the field is left, Return is pressed
// or the sheet saves (see DayChoice). One that does not read as a day that
// can be chosen stays in the field with a note under it, and leaves the day
// as it was; Return then stays in the field. The calendar key,
// or Down in the field, opens a month grid below it: the arrow keys move a
// day or a week, Page Up and Page Down a month and, with Shift or Ctrl, a
// year; Return or Space picks, Escape closes only the grid. The day keeps
// its time of day.
SheetRow {
    id: row
    required property DayChoice choice

    // A pick rebuilds the cells, and with them the cell that asked: the
    // grid is closed from here, whose scope outlives the cells.
    function pickCell(index) {
        if (row.choice.pick(index))
            grid.close()
    }

    Item {
        id: face
        // What the field shows (the tests read it from the row's control).
        readonly property string text: entry.text
        width: 260
        implicitWidth: 260
        implicitHeight: entry.height + (note.visible ? note.implicitHeight + 3 : 0)
        height: implicitHeight

        function open() {
            row.choice.take()
            row.choice.showChosen()
            grid.open()
        }

        VQTextField {
            id: entry
            objectName: "dayEntry"
            width: parent.width
            rightPadding: 8 + calendarButton.width
            look: row.look
            text: row.choice.entry
            Accessible.name: row.label
            Accessible.description: row.choice.text
            onTextEdited: row.choice.type(text)
            onActiveFocusChanged: {
                if (!activeFocus)
                    row.choice.take()
            }
            Keys.onDownPressed: face.open()
            // A text that reads is the day, and Return goes on to the
            // sheet; one that does not stays to be put right.
            Keys.onReturnPressed: event => event.accepted = !row.choice.take()
            Keys.onEnterPressed: event => event.accepted = !row.choice.take()

            Connections {
                target: row.choice
                function onWanted() {
                    entry.forceActiveFocus()
                }
            }
        }
        // The rim of a text that does not read.
        Rectangle {
            anchors.fill: entry
            radius: 6
            visible: !row.choice.reads
            color: "transparent"
            border.width: 1
            border.color: row.look.red
        }

        T.AbstractButton {
            id: calendarButton
            objectName: "calendarButton"
            anchors.right: entry.right
            anchors.verticalCenter: entry.verticalCenter
            width: 28
            height: entry.height
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "calendar"
            Accessible.onPressAction: face.open()
            onClicked: face.open()
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "calendar"
                    size: 13
                    color: calendarButton.hovered ? row.look.text : row.look.soft
                }
            }
            background: null
        }

        Text {
            id: note
            objectName: "dayNote"
            y: entry.height + 3
            width: parent.width
            visible: !row.choice.reads
            text: row.choice.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: EFonts.body(10.5)
            color: row.look.red
        }

        Popup {
            id: grid
            objectName: "dayGrid"
            y: entry.height + 4
            x: face.width - width
            padding: 10
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onOpened: page.forceActiveFocus()
            onClosed: entry.forceActiveFocus()

            background: Rectangle {
                radius: 8
                color: row.look.panelBottom
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.7)
            }

            // Built while open only: a sheet opens faster without it.
            contentItem: Loader {
                id: page
                active: grid.visible
                focus: true
                sourceComponent: monthGrid
            }
        }
    }

    Component {
        id: monthGrid
        FocusScope {
            id: month
            implicitWidth: column.implicitWidth
            implicitHeight: column.implicitHeight
            focus: true

            function pickCursor() {
                if (row.choice.pickCursor())
                    grid.close()
            }
            Keys.onLeftPressed: row.choice.moveCursor(-1)
            Keys.onRightPressed: row.choice.moveCursor(1)
            Keys.onUpPressed: row.choice.moveCursor(-7)
            Keys.onDownPressed: row.choice.moveCursor(7)
            Keys.onPressed: event => {
                const years = (event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier)) !== 0
                if (event.key === Qt.Key_PageUp)
                    years ? row.choice.showYears(-1) : row.choice.showMonths(-1)
                else if (event.key === Qt.Key_PageDown)
                    years ? row.choice.showYears(1) : row.choice.showMonths(1)
                else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                         || event.key === Qt.Key_Space)
                    month.pickCursor()
                else
                    return
                event.accepted = true
            }

            Column {
                id: column
                spacing: 6

                Item {
                    width: Math.max(days.width,
                                    monthTitle.implicitWidth + earlier.width + later.width + 16)
                    height: 28
                    Row {
                        id: earlier
                        anchors.left: parent.left
                        spacing: 4
                        Key {
                            objectName: "earlierYear"
                            look: row.look
                            icon: "chevron.left.2"
                            enabled: row.choice.canShowEarlier
                            opacity: enabled ? 1 : 0.4
                            activeFocusOnTab: false
                            onClicked: row.choice.showYears(-1)
                        }
                        Key {
                            objectName: "earlierMonth"
                            look: row.look
                            icon: "chevron.left"
                            enabled: row.choice.canShowEarlier
                            opacity: enabled ? 1 : 0.4
                            activeFocusOnTab: false
                            onClicked: row.choice.showMonths(-1)
                        }
                    }
                    Text {
                        id: monthTitle
                        objectName: "monthTitle"
                        anchors.centerIn: parent
                        text: row.choice.monthTitle
                        textFormat: Text.PlainText
                        font: EFonts.body(12.5, EFonts.Bold)
                        color: row.look.text
                    }
                    Row {
                        id: later
                        anchors.right: parent.right
                        spacing: 4
                        Key {
                            objectName: "laterMonth"
                            look: row.look
                            icon: "chevron.right"
                            enabled: row.choice.canShowLater
                            opacity: enabled ? 1 : 0.4
                            activeFocusOnTab: false
                            onClicked: row.choice.showMonths(1)
                        }
                        Key {
                            objectName: "laterYear"
                            look: row.look
                            icon: "chevron.right.2"
                            enabled: row.choice.canShowLater
                            opacity: enabled ? 1 : 0.4
                            activeFocusOnTab: false
                            onClicked: row.choice.showYears(1)
                        }
                    }
                }
                Row {
                    Repeater {
                        model: row.choice.weekdays
                        Text {
                            required property string modelData
                            width: 34
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: EFonts.body(10, EFonts.Bold)
                            color: row.look.muted
                        }
                    }
                }
                // The cells stay as the grid moves; only what they show
                // changes.
                Grid {
                    id: days
                    columns: 7
                    Repeater {
                        model: row.choice.cells
                        Item {
                            id: cell
                            required property int index
                            required property int day
                            required property bool inMonth
                            required property bool chosen
                            required property bool today
                            required property bool cursor
                            required property bool pickable
                            required property string label
                            objectName: "day_" + index
                            width: 34
                            height: 28
                            opacity: pickable ? (inMonth ? 1 : 0.4) : 0.15
                            Accessible.role: Accessible.Button
                            Accessible.name: label
                            Accessible.onPressAction: row.pickCell(index)

                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: 6
                                visible: cell.chosen
                                color: row.look.accent
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: 6
                                visible: cell.cursor && !cell.chosen
                                color: "transparent"
                                border.width: 1.5
                                border.color: row.look.accent
                            }
                            Text {
                                anchors.centerIn: parent
                                text: cell.day
                                textFormat: Text.PlainText
                                font: EFonts.body(11.5, cell.today ? EFonts.Heavy : EFonts.Medium)
                                color: cell.chosen ? row.look.lcdGlass
                                       : (cell.today ? row.look.accent : row.look.text)
                            }
                            TapHandler {
                                enabled: cell.pickable
                                onTapped: row.pickCell(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
