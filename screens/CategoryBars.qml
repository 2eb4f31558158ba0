import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Screens

// One titled list of categories with their amounts: the name, the scaled
// budget where the model gives one (red once it is exceeded), the amount,
// the whole percent and a bar of the category's share, never under 3
// points wide.
Panel {
    id: bars
    property string title
    // Rows with name, budgetText, overBudget, amountText, percentText, share.
    property CategoryRowsModel rows
    property color color
    // Where the bars' widths come from.
    property ReportsModel reports

    ColumnLayout {
        spacing: 7

        Label2 {
            Layout.fillWidth: true
            look: bars.look
            text: bars.title
        }

        EmptyNote {
            objectName: "emptyNote"
            Layout.fillWidth: true
            visible: !bars.rows || bars.rows.count === 0
            look: bars.look
            text: "Nothing in this period."
        }

        Repeater {
            model: bars.rows
            ColumnLayout {
                id: row
                required property string name
                required property string budgetText
                required property bool overBudget
                required property string amountText
                required property string percentText
                required property real share
                objectName: "categoryRow"
                Layout.fillWidth: true
                spacing: 3

                RowLayout {
                    Layout.fillWidth: true
                    RowName {
                        objectName: "categoryName"
                        Layout.fillWidth: true
                        text: row.name
                        font: EFonts.body(12.5, EFonts.Bold)
                        color: bars.look.text
                    }
                    Text {
                        objectName: "budgetText"
                        visible: row.budgetText !== ""
                        text: row.budgetText
                        textFormat: Text.PlainText
                        font: EFonts.body(10.5)
                        color: row.overBudget ? bars.look.red : bars.look.muted
                    }
                    Text {
                        objectName: "categoryAmount"
                        text: row.amountText
                        textFormat: Text.PlainText
                        font: EFonts.lcd(12)
                        color: bars.look.lcd
                    }
                    Text {
                        objectName: "categoryPercent"
                        Layout.preferredWidth: 36
                        horizontalAlignment: Text.AlignRight
                        text: row.percentText
                        textFormat: Text.PlainText
                        font: EFonts.lcd(10.5)
                        color: bars.look.muted
                    }
                }

                Item {
                    id: track
                    Layout.fillWidth: true
                    Layout.preferredHeight: 6
                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        color: Qt.rgba(0, 0, 0, 0.4)
                    }
                    Rectangle {
                        objectName: "shareBar"
                        width: bars.reports ? bars.reports.barWidth(track.width, row.share) : 0
                        height: parent.height
                        radius: 3
                        color: bars.color
                    }
                }
            }
        }
    }
}
