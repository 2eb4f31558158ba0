import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tillora.Appearance
import Tillora.Sheets

// A caption and a day: the chosen day as a medium date on a field, which
// opens a month grid below it (click, Space, Return or Down). In the grid
// the arrow keys move a day or a week, Page Up and Page Down a month,
// Return or Space picks, Escape closes only the grid. Picking keeps the
// time of day.
SheetRow {
    id: row
    required property DayChoice choice

    // A pick rebuilds the cells, and with them the cell that asked: the
    // grid is closed from here, whose scope outlives the cells.
    function pickCell(index) {
        if (row.choice.pick(index))
            grid.close()
    }

    T.AbstractButton {
        id: face
        width: 260
        implicitHeight: 28
        leftPadding: 8
        rightPadding: 8
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        text: row.choice.text
        font: EFonts.body(12)
        opacity: enabled ? 1 : 0.5

        Accessible.role: Accessible.ComboBox
        Accessible.name: row.label
        Accessible.description: text
        Accessible.onPressAction: open()

        function open() {
            row.choice.showChosen()
            grid.open()
        }

        onClicked: open()
        Keys.onReturnPressed: open()
        Keys.onEnterPressed: open()
        Keys.onDownPressed: open()

        contentItem: Item {
            Text {
                objectName: "dayText"
                width: parent.width - calendar.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: face.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: face.font
                color: row.look.text
            }
            Icon {
                id: calendar
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar"
                size: 13
                color: row.look.soft
            }
        }
        background: Rectangle {
            radius: 6
            color: row.look.well
            border.width: 1
            border.color: face.hovered ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.7)
            VQFocusRing {
                look: row.look
                shown: face.visualFocus || grid.visible
            }
        }

        Popup {
            id: grid
            objectName: "dayGrid"
            y: face.height + 4
            x: face.width - width
            padding: 10
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onOpened: page.forceActiveFocus()
            onClosed: face.forceActiveFocus()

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
                if (event.key === Qt.Key_PageUp)
                    row.choice.showMonths(-1)
                else if (event.key === Qt.Key_PageDown)
                    row.choice.showMonths(1)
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
                    width: days.width
                    height: 26
                    Key {
                        objectName: "earlierMonth"
                        anchors.left: parent.left
                        look: row.look
                        icon: "chevron.left"
                        enabled: row.choice.canShowEarlier
                        opacity: enabled ? 1 : 0.4
                        activeFocusOnTab: false
                        onClicked: row.choice.showMonths(-1)
                    }
                    Text {
                        objectName: "monthTitle"
                        anchors.centerIn: parent
                        text: row.choice.monthTitle
                        textFormat: Text.PlainText
                        font: EFonts.body(12.5, EFonts.Bold)
                        color: row.look.text
                    }
                    Key {
                        objectName: "laterMonth"
                        anchors.right: parent.right
                        look: row.look
                        icon: "chevron.right"
                        enabled: row.choice.canShowLater
                        opacity: enabled ? 1 : 0.4
                        activeFocusOnTab: false
                        onClicked: row.choice.showMonths(1)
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
                Grid {
                    id: days
                    columns: 7
                    Repeater {
                        model: row.choice.cells
                        Item {
                            id: cell
                            required property int index
                            required property var modelData
                            objectName: "day_" + index
                            width: 34
                            height: 28
                            opacity: modelData.enabled ? (modelData.inMonth ? 1 : 0.4) : 0.15
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            Accessible.onPressAction: row.pickCell(index)

                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: 6
                                visible: cell.modelData.chosen
                                color: row.look.accent
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: 6
                                visible: cell.modelData.cursor && !cell.modelData.chosen
                                color: "transparent"
                                border.width: 1.5
                                border.color: row.look.accent
                            }
                            Text {
                                anchors.centerIn: parent
                                text: cell.modelData.day
                                textFormat: Text.PlainText
                                font: EFonts.body(11.5, cell.modelData.today ? EFonts.Heavy
                                                                               : EFonts.Medium)
                                color: cell.modelData.chosen ? row.look.lcdGlass
                                       : (cell.modelData.today ? row.look.accent : row.look.text)
                            }
                            TapHandler {
                                enabled: cell.modelData.enabled
                                onTapped: row.pickCell(cell.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
