import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// The Reports screen: for the period picked, income, spending, the net and
// the royalties' share of income, then money in and out over the last 12
// months whatever the period, then income and spending by category with
// each one's share and, for spending, its budget scaled to the period. It
// only reads.
Flickable {
    id: view
    objectName: "reportsView"
    required property Store store
    required property RootState nav
    required property look look
    readonly property ReportsModel model: reportsModel
    // What Page Up, Page Down, Home and End scroll: the whole page.
    readonly property Flickable scrolledByKeys: view
    readonly property color green: Looks.c(0x4ADE80)

    contentWidth: width
    contentHeight: page.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        id: scrollBar
        objectName: "reportsScrollBar"
        policy: ScrollBar.AlwaysOn
        visible: view.contentHeight > view.height
    }

    ReportsModel {
        id: reportsModel
        store: view.store
    }

    ColumnLayout {
        id: page
        // Clear of the scroll bar, whether it shows or not: a width that
        // followed the bar would change the page's height, and with it
        // whether the bar shows.
        width: view.width - scrollBar.width - 2
        spacing: 10

        Panel {
            objectName: "reportsHeader"
            Layout.fillWidth: true
            look: view.look
            RowLayout {
                ScreenTitle {
                    look: view.look
                    title: "Reports"
                    subtitle: "Where the money came from and where it went. Handy at tax time."
                }
                Item { Layout.fillWidth: true }
                VQSegmented {
                    objectName: "periodPicker"
                    Layout.preferredWidth: 520
                    look: view.look
                    model: reportsModel.periods
                    currentIndex: reportsModel.period
                    onActivated: index => reportsModel.period = index
                }
            }
        }

        // Four tiles made once: a change of period sets their figures.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            StatTile {
                objectName: "incomeTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                look: view.look
                label: "Income"
                value: reportsModel.income
                color: view.green
            }
            StatTile {
                objectName: "spendingTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                look: view.look
                label: "Spending"
                value: reportsModel.spending
            }
            StatTile {
                objectName: "netTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                look: view.look
                label: "Net"
                value: reportsModel.net
                color: reportsModel.netBelowZero ? view.look.accent : view.green
            }
            StatTile {
                objectName: "shareTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                look: view.look
                label: "Royalties share of income"
                value: reportsModel.royaltyShare
            }
        }

        Panel {
            objectName: "chartPanel"
            Layout.fillWidth: true
            look: view.look
            ColumnLayout {
                spacing: 8
                Label2 {
                    look: view.look
                    text: "Last 12 months"
                }
                MonthlyChart {
                    objectName: "monthlyChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    chart: reportsModel.chart
                    look: view.look
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            CategoryBars {
                objectName: "incomeBars"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                look: view.look
                reports: reportsModel
                title: "Income by category"
                rows: reportsModel.incomeRows
                color: view.green
            }
            CategoryBars {
                objectName: "spendingBars"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                look: view.look
                reports: reportsModel
                title: "Spending by category"
                rows: reportsModel.spendingRows
                color: view.look.accent
            }
        }
    }
}
