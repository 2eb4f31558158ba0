import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's pop-up picker: a key-like face that shows the chosen entry and
// an up-down chevron, and opens a VQMenu of `model` (display strings) with
// the chosen entry checked. It shows `currentIndex` (-1 or an index past
// the end: no entry) and never writes it: a pick emits activated(index),
// and the owner changes what currentIndex is bound to. Click, Space,
// Return or the arrow keys open it.
T.AbstractButton {
    id: control
    property look look: Looks.current
    property var model: []
    property int currentIndex: -1

    readonly property var entries: {
        const list = []
        const m = control.model
        if (m)
            for (let i = 0; i < m.length; ++i)
                list.push(String(m[i]))
        return list
    }
    readonly property int count: entries.length
    readonly property string currentText: currentIndex >= 0 && currentIndex < count
                                          ? entries[currentIndex] : ""
    readonly property bool popupVisible: menu.visible

    signal activated(int index)

    function popup() {
        // The menu takes the keyboard while it is open; the picker gets it
        // back afterwards, with its ring if the keyboard had brought it.
        menu.returnFocus = control.activeFocus
                           ? (control.visualFocus ? Qt.TabFocusReason : Qt.MouseFocusReason)
                           : -1
        menu.x = 0
        menu.y = control.height + 2
        menu.open()
        menu.currentIndex = control.currentIndex >= 0 && control.currentIndex < control.count
                            ? control.currentIndex : 0
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font: EFonts.body(12, EFonts.Semibold)
    opacity: !enabled ? 0.5 : (pressed ? 0.8 : 1)

    Accessible.role: Accessible.ComboBox
    Accessible.name: currentText
    Accessible.onPressAction: popup()

    onClicked: popup()
    Keys.onReturnPressed: popup()
    Keys.onEnterPressed: popup()
    Keys.onUpPressed: popup()
    Keys.onDownPressed: popup()

    contentItem: Item {
        implicitWidth: label.implicitWidth + 8 + chevron.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, chevron.implicitHeight)
        Text {
            id: label
            objectName: "pickerText"
            width: parent.width - chevron.width - 8
            anchors.verticalCenter: parent.verticalCenter
            text: control.currentText
            textFormat: Text.PlainText
            // At the picker's start even when the entry reads right to left.
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font: control.font
            color: control.look.text
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            weight: "bold"
            size: 10
            color: control.look.soft
        }
    }

    background: Item {
        implicitWidth: 120
        implicitHeight: 28
        Rectangle {
            objectName: "face"
            anchors.fill: parent
            radius: 6
            gradient: Gradient {
                GradientStop { position: 0; color: "#4A4F57" }
                GradientStop { position: 1; color: "#24272B" }
            }
        }
        Rectangle {
            x: -0.5
            y: -0.5
            width: parent.width + 1
            height: parent.height + 1
            radius: 6.5
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.7)
        }
        Rectangle {
            x: 0.5
            y: 0.5
            width: parent.width - 1
            height: parent.height - 1
            radius: 6.5
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, control.hovered ? 0.2 : 0.12)
        }
        VQFocusRing {
            look: control.look
            shown: control.visualFocus
        }
    }

    VQMenu {
        id: menu
        objectName: "pickerMenu"
        look: control.look
        width: Math.max(control.width, implicitWidth)
        property int returnFocus: -1
        onClosed: {
            if (returnFocus >= 0) control.forceActiveFocus(returnFocus)
            returnFocus = -1
        }

        // The entries exist while the menu is open only: a form of several
        // pickers (one of fifty accounts) opens in half the time.
        Instantiator {
            model: menu.visible ? control.entries : []
            delegate: VQMenuItem {
                required property int index
                required property string modelData
                look: control.look
                text: modelData
                selected: index === control.currentIndex
                onTriggered: control.activated(index)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
