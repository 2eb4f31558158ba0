import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Shell

// One screen's row in the sidebar: its symbol and title, and on the Bills
// row the number of overdue bills.
Item {
    id: row
    required property look look
    property string text
    property string symbol
    property int count: 0
    property bool selected: false
    signal clicked()
    // Up (-1) or Down (+1) while the row has the keyboard.
    signal stepped(int delta)

    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: row.clicked()
    Keys.onSpacePressed: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onUpPressed: row.stepped(-1)
    Keys.onDownPressed: row.stepped(1)

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: row.selected ? Qt.rgba(0, 0, 0, 0.45) : "transparent"
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        Item {
            implicitWidth: 20
            implicitHeight: 20
            Icon {
                anchors.centerIn: parent
                name: row.symbol
                size: 13.5
                color: title.color
            }
        }
        Text {
            id: title
            text: row.text
            font: EFonts.body(13.5, EFonts.Bold)
            color: row.selected ? row.look.text : row.look.soft
        }
        Item {
            Layout.fillWidth: true
        }
        Badge {
            objectName: "badge"
            visible: row.count > 0
            text: String(row.count)
            fill: row.look.accent
            look: row.look
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: "transparent"
        border.width: 1
        border.color: row.selected ? Qt.rgba(row.look.accent.r, row.look.accent.g,
                                             row.look.accent.b, 0.7) : "transparent"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
    VQFocusRing {
        look: row.look
        radius: 7
        shown: row.activeFocus
    }
}
