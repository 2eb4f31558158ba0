import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// One entry of a VQMenu: a check mark when it is checked or `selected`, the
// text (always plain), the key equivalent of its action when it has one,
// and an arrow when it opens a submenu. A `destructive` entry is drawn in
// the look's red. The highlighted entry is filled with the accent (red for
// a destructive one).
T.MenuItem {
    id: control
    // The look of the menu it sits in, unless given.
    property look look: menu && menu.look !== undefined ? menu.look : Looks.current
    property bool destructive: false
    // Marks the entry as the chosen one of a group without making it
    // checkable, so choosing it again never clears the mark.
    property bool selected: false
    // What is shown as the key equivalent; by default that of the action.
    property string shortcutText: action ? VQUI.shortcutText(action.shortcut) : ""

    readonly property bool marked: selected || (checkable && checked)
    readonly property color fill: destructive ? look.red : look.accent
    readonly property color ink: highlighted ? (destructive ? "white" : look.lcdGlass)
                                             : (destructive ? look.red : look.text)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 6
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    font: EFonts.body(12.5, EFonts.Semibold)
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.checkable: checkable || selected
    Accessible.checked: marked

    contentItem: Item {
        implicitWidth: 20 + label.implicitWidth
                       + (keys.visible ? 24 + keys.implicitWidth : 0)
                       + (control.subMenu ? 18 : 0)
        implicitHeight: label.implicitHeight
        Icon {
            objectName: "checkMark"
            x: 7 - width / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: control.marked
            name: "checkmark"
            weight: "bold"
            size: 10
            color: control.highlighted ? control.ink : control.look.accent
        }
        Text {
            id: label
            objectName: "menuItemText"
            x: 20
            width: Math.min(implicitWidth, parent.width - x)
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: control.ink
        }
        Text {
            id: keys
            objectName: "shortcutText"
            anchors.right: parent.right
            anchors.rightMargin: control.subMenu ? 18 : 0
            anchors.verticalCenter: parent.verticalCenter
            visible: control.shortcutText !== ""
            text: control.shortcutText
            textFormat: Text.PlainText
            font: EFonts.body(12)
            color: control.highlighted ? control.ink : control.look.muted
        }
        Icon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.subMenu !== null
            name: "chevron.right"
            weight: "bold"
            size: 9
            color: control.ink
        }
    }

    background: Item {
        implicitWidth: 100
        implicitHeight: 24
        Rectangle {
            objectName: "highlight"
            anchors.fill: parent
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            radius: 4
            visible: control.highlighted
            color: control.fill
        }
    }
}
