import QtQuick
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// One bill on its row plate: the due dot (red with a glow when overdue),
// the name over the status, the amount and a lit "Pay" key; its context
// menu pays, skips or edits. Every action finds the bill by its id in the
// store when the user acts.
RowBG {
    id: line
    required property Store store
    required property RootState nav
    property string billId
    property string name
    property string status
    property bool overdue: false
    // "red", "accent" or "green"
    property string dot: "green"
    property string amountText

    // Where Tab and Shift+Tab go from the Pay key, given the step (1 or -1):
    // true when they went somewhere. Unset, they follow the Tab order.
    property var tabTo: null
    // The row's key for Tab from the list's row stop, where Tab steps.
    readonly property Item tabStop: tabTo !== null ? payKey : null

    readonly property color dotColor: dot === "red" ? look.red
                                     : dot === "accent" ? look.accent : Looks.c(0x4ADE80)

    // Laid out by hand, as a row layout would place it (8 apart, on whole
    // points, each part centred in the height): lists make one per bill.
    Item {
        id: content
        implicitWidth: 9 + 8 + Math.max(billName.implicitWidth, billStatus.implicitWidth) + 8
                       + amount.implicitWidth + 8 + payKey.implicitWidth
        implicitHeight: Math.max(9, textHeight, amount.implicitHeight, payKey.implicitHeight)
        readonly property real textHeight: billName.implicitHeight + 1 + billStatus.implicitHeight

        Item {
            y: Math.round((content.height - 9) / 2)
            width: 9
            height: 9
            // The glow: rings of the dot's red fading outwards.
            Repeater {
                model: line.overdue ? [{ r: 8.5, a: 0.18 }, { r: 6.5, a: 0.3 }] : []
                Rectangle {
                    required property var modelData
                    anchors.centerIn: parent
                    width: 2 * modelData.r
                    height: width
                    radius: modelData.r
                    color: Qt.rgba(line.look.red.r, line.look.red.g, line.look.red.b,
                                   modelData.a)
                }
            }
            Rectangle {
                objectName: "dueDot"
                anchors.fill: parent
                radius: 4.5
                color: line.dotColor
            }
        }
        RowName {
            id: billName
            objectName: "billName"
            x: 17
            y: Math.round((content.height - content.textHeight) / 2)
            width: Math.max(0, amount.x - 8 - x)
            text: line.name
            font: EFonts.body(13, EFonts.Bold)
            color: line.look.text
        }
        RowName {
            id: billStatus
            objectName: "billStatus"
            x: 17
            y: billName.y + billName.implicitHeight + 1
            width: billName.width
            text: line.status
            font: EFonts.body(11)
            color: line.overdue ? line.look.red : line.look.muted
        }
        Text {
            id: amount
            x: payKey.x - 8 - width
            y: Math.round((content.height - implicitHeight) / 2)
            width: Math.ceil(implicitWidth)
            text: line.amountText
            textFormat: Text.PlainText
            font: EFonts.lcd(13)
            color: line.look.lcd
        }
        Key {
            id: payKey
            objectName: "payKey"
            x: content.width - width
            y: Math.round((content.height - height) / 2)
            width: Math.ceil(implicitWidth)
            look: line.look
            title: "Pay"
            lit: true
            onClicked: Records.payBill(line.store, line.nav, line.billId)
            Keys.onTabPressed: event => event.accepted = line.tabTo !== null
                               && line.tabTo(event.modifiers & Qt.ShiftModifier ? -1 : 1)
            Keys.onBacktabPressed: event => event.accepted = line.tabTo !== null && line.tabTo(-1)
        }
    }

    // The menu is made the first time it opens: most lines never need one.
    property var menu: null
    function showMenu(x, y) {
        if (!line.menu) line.menu = menuComponent.createObject(line)
        line.menu.popup(line, x, y)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => line.showMenu(eventPoint.position.x, eventPoint.position.y)
    }
    // The menu key and Shift+F10 open it from the Pay key too.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu
                || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            line.showMenu(24, line.height / 2)
            event.accepted = true
        }
    }

    Component {
        id: menuComponent
        VQMenu {
            objectName: "billMenu"
            look: line.look
            VQMenuItem {
                text: "Mark paid\u2026"
                onTriggered: Records.payBill(line.store, line.nav, line.billId)
            }
            VQMenuItem {
                text: "Skip this one"
                onTriggered: Records.skipBill(line.store, line.billId)
            }
            VQMenuItem {
                text: "Edit\u2026"
                onTriggered: Records.editBill(line.store, line.nav, line.billId)
            }
        }
    }
}
