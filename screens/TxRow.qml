import QtQuick
import Tillora.Appearance

// One transaction: its day, the kind's symbol (green for money in, the
// accent for money out), the payee over the second line, "PENDING" while
// it is not cleared, and the signed amount, 10 points apart. The screens
// put it on a RowBG and add their own gestures. Laid out by hand: the
// register makes and fills many of these.
Item {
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

    implicitWidth: 54 + 10 + 16 + 10 + Math.max(payeeText.implicitWidth, subText.implicitWidth)
                   + (pending ? 10 + pendingMark.implicitWidth : 0) + 10 + amount.implicitWidth
    implicitHeight: Math.max(textBlock.implicitHeight, amount.implicitHeight)

    Text {
        width: 54
        anchors.verticalCenter: parent.verticalCenter
        text: row.dateText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: EFonts.lcd(11)
        color: row.look.muted
    }
    Icon {
        x: 64 + (16 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 13
        color: row.moneyIn ? Looks.c(0x4ADE80) : row.look.accent
    }
    // Not a Column, which would learn its height only in a later frame: a
    // row of a list must have its height once made.
    Item {
        id: textBlock
        x: 90
        width: Math.max(0, (row.pending ? pendingMark.x : amount.x) - 10 - x)
        implicitHeight: payeeText.implicitHeight + 1 + subText.implicitHeight
        anchors.verticalCenter: parent.verticalCenter
        RowName {
            id: payeeText
            objectName: "payeeText"
            width: parent.width
            text: row.payee
            font: EFonts.body(13, EFonts.Bold)
            color: row.look.text
        }
        RowName {
            id: subText
            objectName: "subText"
            y: payeeText.implicitHeight + 1
            width: parent.width
            text: row.sub
            font: EFonts.body(11)
            color: row.look.muted
        }
    }
    Text {
        id: pendingMark
        objectName: "pendingMark"
        anchors.right: amount.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: row.pending
        text: "PENDING"
        textFormat: Text.PlainText
        font: EFonts.body(9, EFonts.Heavy)
        color: row.look.accent
    }
    AmountText {
        id: amount
        objectName: "amountText"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        look: row.look
        text: row.amountText
        belowZero: row.belowZero
        size: 13
    }
}
