import QtQuick
import Tillora.Appearance
import Tillora.Screens

// One cell of the month grid: the day's number (on an accent capsule when
// it is today), up to four items with their colour bars and amounts, then
// "+N more"; hovering shows every item. A blank before the first day draws
// nothing.
//
// A month step changes most cells, so a cell is kept lean: four lines
// always there at fixed places, each text bound to a role of its own, so
// that only what changed is laid out and redrawn.
Item {
    id: cell
    objectName: blank ? "blankCell" : "dayCell"
    property look look
    required property bool blank
    required property int dayNumber
    required property bool today
    // The first four items one by one; an item's colour is "" where the day
    // has fewer.
    required property string title0
    required property string title1
    required property string title2
    required property string title3
    required property string amount0
    required property string amount1
    required property string amount2
    required property string amount3
    required property string color0
    required property string color1
    required property string color2
    required property string color3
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

    // A cell whose day or items change is redrawn whole: see
    // CalendarCellRepaint.
    CalendarCellRepaint {
        anchors.fill: parent
        visible: !cell.blank
        token: cell.dayNumber + "\n" + cell.toolTip
    }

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

    Item {
        id: content
        x: 5
        y: 5
        width: cell.width - 10
        height: cell.height - 10
        visible: !cell.blank
        clip: true

        Rectangle {
            id: capsule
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

        // The lines stand 2 points apart under the day's number. The bar's
        // height: four lines and "+N more" fit under the number in the 92
        // points of a cell, the text's own leading overlapping its
        // neighbours' a little.
        DayLine { line: 0; title: cell.title0; amount: cell.amount0; colorName: cell.color0 }
        DayLine { line: 1; title: cell.title1; amount: cell.amount1; colorName: cell.color1 }
        DayLine { line: 2; title: cell.title2; amount: cell.amount2; colorName: cell.color2 }
        DayLine { line: 3; title: cell.title3; amount: cell.amount3; colorName: cell.color3 }

        Text {
            objectName: "moreText"
            visible: cell.moreText !== ""
            y: capsule.height + 2 + 4 * 13
            height: 12
            verticalAlignment: Text.AlignVCenter
            text: cell.moreText
            textFormat: Text.PlainText
            font: EFonts.body(9)
            color: cell.look.muted
        }
    }

    // One item of the day: its bar, its title cut to the room left by its
    // amount, and the amount.
    component DayLine: Rectangle {
        id: bar
        required property int line
        required property string title
        required property string amount
        required property string colorName
        readonly property color lineColor: colorName === "" ? "transparent"
                                                            : cell.itemColor(colorName)
        objectName: "itemBar"
        visible: colorName !== ""
        y: capsule.height + 2 + line * 13
        width: 3
        height: 11
        radius: 1
        color: lineColor
        RowName {
            objectName: "itemTitle"
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, amountText.x - x - 3)
            text: bar.title
            font: EFonts.body(9.5, EFonts.Bold)
            color: cell.look.text
        }
        Text {
            id: amountText
            objectName: "itemAmount"
            x: content.width - width
            anchors.verticalCenter: parent.verticalCenter
            text: bar.amount
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: EFonts.lcd(9)
            color: bar.lineColor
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
