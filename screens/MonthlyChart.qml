import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Screens

// Money in and out per month: an "In" bar (green) and an "Out" bar (the
// accent) side by side for each month, grid lines at the value marks with
// their labels on the right, the months' short names below and a legend.
// Rectangles and text only, so it is sharp at every zoom. The caller sets
// the height.
Item {
    id: root
    property MonthlyChartModel chart
    property look look

    readonly property color inColor: Looks.c(0x4ADE80)
    readonly property real labelWidth: axisMetrics.width + 10
    readonly property real plotWidth: Math.max(0, width - labelWidth)
    readonly property real plotHeight: Math.max(0, height - monthRow.height - legend.height - 10)
    readonly property var bars: root.chart ? root.chart.bars : []
    readonly property var ticks: root.chart ? root.chart.ticks : []

    implicitHeight: 220

    // The widest value label.
    TextMetrics {
        id: axisMetrics
        font: EFonts.body(10)
        text: root.ticks.length > 0 ? root.ticks[root.ticks.length - 1].label + "0" : "0"
    }

    Repeater {
        model: root.ticks
        Item {
            required property var modelData
            y: root.plotHeight - modelData.fraction * root.plotHeight
            width: root.width
            Rectangle {
                objectName: "gridLine"
                width: root.plotWidth
                height: 1
                color: root.look.line
            }
            Text {
                x: root.plotWidth + 6
                y: -height / 2
                text: modelData.label
                textFormat: Text.PlainText
                font: axisMetrics.font
                color: root.look.muted
            }
        }
    }

    Row {
        id: plot
        width: root.plotWidth
        height: root.plotHeight
        Repeater {
            model: root.bars
            Item {
                id: slot
                required property var modelData
                width: root.bars.length > 0 ? plot.width / root.bars.length : 0
                height: plot.height
                readonly property real barWidth: Math.max(2, Math.min(28, width * 0.28))
                Rectangle {
                    objectName: "inBar"
                    x: slot.width / 2 - slot.barWidth - 1
                    width: slot.barWidth
                    height: slot.modelData.inFraction * slot.height
                    y: slot.height - height
                    radius: Math.min(3, width / 2, height / 2)
                    color: root.inColor
                }
                Rectangle {
                    objectName: "outBar"
                    x: slot.width / 2 + 1
                    width: slot.barWidth
                    height: slot.modelData.outFraction * slot.height
                    y: slot.height - height
                    radius: Math.min(3, width / 2, height / 2)
                    color: root.look.accent
                }
            }
        }
    }

    Row {
        id: monthRow
        y: root.plotHeight + 4
        width: root.plotWidth
        Repeater {
            model: root.bars
            Text {
                required property var modelData
                width: root.bars.length > 0 ? monthRow.width / root.bars.length : 0
                horizontalAlignment: Text.AlignHCenter
                text: modelData.label
                textFormat: Text.PlainText
                font: EFonts.body(10)
                color: root.look.muted
            }
        }
    }

    Row {
        id: legend
        y: monthRow.y + monthRow.height + 6
        spacing: 14
        Repeater {
            model: [{ title: "In", color: root.inColor }, { title: "Out", color: root.look.accent }]
            Row {
                required property var modelData
                spacing: 5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: modelData.color
                }
                Text {
                    text: modelData.title
                    textFormat: Text.PlainText
                    font: EFonts.body(10)
                    color: root.look.muted
                }
            }
        }
    }
}
