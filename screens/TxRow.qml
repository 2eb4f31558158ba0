import QtQuick
import QtQuick.Layouts
import Tillora.Appearance

// One transaction: its day, the kind's symbol (green for money in, the
// accent for money out), the payee over the second line, "PENDING" while
// it is not cleared, and the signed amount. The screens put it on a RowBG
// and add their own gestures.
RowLayout {
    id: row
    property look look
    property string dateText
    property string icon
    property bool moneyIn: true
    property string payee
    property string sub
    property bool pending: false
    property string amountText
    property bool belowZero: false

    spacing: 10

    Text {
        Layout.preferredWidth: 54
        text: row.dateText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: EFonts.lcd(11)
        color: row.look.muted
    }
    Item {
        Layout.preferredWidth: 16
        Layout.preferredHeight: symbol.implicitHeight
        Icon {
            id: symbol
            anchors.centerIn: parent
            name: row.icon
            size: 13
            color: row.moneyIn ? Looks.c(0x4ADE80) : row.look.accent
        }
    }
    Column {
        Layout.fillWidth: true
        spacing: 1
        Text {
            objectName: "payeeText"
            width: parent.width
            text: row.payee
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: EFonts.body(13, EFonts.Bold)
            color: row.look.text
        }
        Text {
            objectName: "subText"
            width: parent.width
            text: row.sub
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: EFonts.body(11)
            color: row.look.muted
        }
    }
    Text {
        objectName: "pendingMark"
        visible: row.pending
        text: "PENDING"
        textFormat: Text.PlainText
        font: EFonts.body(9, EFonts.Heavy)
        color: row.look.accent
    }
    AmountText {
        objectName: "amountText"
        look: row.look
        text: row.amountText
        belowZero: row.belowZero
        size: 13
    }
}
