import QtQuick
import Tillora.Appearance

// One cell of the month grid: the day's number (on an accent capsule when
// it is today), up to four items with their colour bars and amounts, then
// "+N more"; hovering shows every item. A blank before the first day draws
// nothing.
Item {
    id: cell
    objectName: blank ? "blankCell" : "dayCell"
    property look look
    required property bool blank
    required property int dayNumber
    required property bool today
    // The first four items: { title, amountText, color }.
    required property var items
    required property string moreText
    required property string toolTip

    function itemColor(name) {
        switch (name) {
        case "red": return cell.look.red
        case "accent": return cell.look.accent
        case "accent2": return cell.look.accent2
        case "green": return Looks.c(0x4ADE80)
        default: return cell.look.muted
        }
    }

    implicitHeight: 92

    Rectangle {
        anchors.fill: parent
        visible: !cell.blank
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.3)
        border.width: 1
        border.color: cell.today ? cell.look.accent
                                 : Qt.rgba(cell.look.line.r, cell.look.line.g, cell.look.line.b,
                                           0.7 * cell.look.line.a)
    }

    Column {
        x: 5
        y: 5
        width: cell.width - 10
        height: cell.height - 10
        visible: !cell.blank
        spacing: 2
        clip: true

        Rectangle {
            objectName: "dayCapsule"
            width: dayText.implicitWidth + 10
            height: dayText.implicitHeight
            radius: height / 2
            color: cell.today ? cell.look.accent : "transparent"
            Text {
                id: dayText
                objectName: "dayNumber"
                x: 5
                text: cell.dayNumber
                textFormat: Text.PlainText
                font: EFonts.lcd(12)
                color: cell.today ? cell.look.lcdGlass : cell.look.soft
            }
        }

        // Four lines always there, filled from the items: a month step
        // changes their texts rather than making and dropping objects.
        Repeater {
            model: 4
            Item {
                id: line
                required property int index
                readonly property var item: index < cell.items.length ? cell.items[index] : null
                readonly property color color: item ? cell.itemColor(item.color) : "transparent"
                objectName: "dayItem"
                visible: item !== null
                width: parent.width
                // The bar's height: four lines and "+N more" fit under the
                // day's number in the 92 points of a cell, the text's own
                // leading overlapping its neighbours' a little.
                height: 11
                Rectangle {
                    objectName: "itemBar"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: 11
                    radius: 1
                    color: line.color
                }
                Text {
                    id: title
                    objectName: "itemTitle"
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, amount.x - x - 3)
                    text: line.item ? line.item.title : ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: EFonts.body(9.5, EFonts.Bold)
                    color: cell.look.text
                }
                Text {
                    id: amount
                    objectName: "itemAmount"
                    x: parent.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.item ? line.item.amountText : ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font: EFonts.lcd(9)
                    color: line.color
                }
            }
        }

        Text {
            objectName: "moreText"
            visible: cell.moreText !== ""
            height: 12
            verticalAlignment: Text.AlignVCenter
            text: cell.moreText
            textFormat: Text.PlainText
            font: EFonts.body(9)
            color: cell.look.muted
        }
    }

    HoverHandler {
        id: hover
        enabled: cell.toolTip !== ""
    }
    // Made when first hovered: a popup in each of 37 cells would cost more
    // than the rest of the grid.
    Loader {
        active: hover.hovered
        sourceComponent: VQToolTip {
            objectName: "dayToolTip"
            look: cell.look
            visible: hover.hovered && cell.toolTip !== ""
            text: cell.toolTip
        }
    }
}
