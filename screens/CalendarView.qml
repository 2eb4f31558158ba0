import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// The Calendar screen: one month as a grid of days, each listing the bills
// due, the royalties expected and the money that came and went that day,
// under a line with the month's bill and royalty totals. The chevrons step
// a month back or on, "Today" comes back to this month. It only reads.
Item {
    id: view
    objectName: "calendarView"
    required property Store store
    required property RootState nav
    required property look look
    readonly property CalendarModel model: calendarModel
    // What Page Up, Page Down, Home and End scroll: the month's page.
    readonly property Flickable scrolledByKeys: page

    CalendarModel {
        id: calendarModel
        store: view.store
    }

    Panel {
        anchors.fill: parent
        look: view.look

        // A month of six weeks is taller than the panel of the smallest
        // window: the page scrolls then, so that its last days stay in reach.
        Flickable {
            id: page
            objectName: "calendarPage"
            contentWidth: width
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                objectName: "calendarScrollBar"
                policy: ScrollBar.AlwaysOn
                visible: page.contentHeight > page.height
            }

            ColumnLayout {
                id: column
                // Clear of the scroll bar, whether it shows or not: a width
                // that followed the bar would change the page's height, and
                // with it whether the bar shows.
                width: page.width - scrollBar.width - 4
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    ScreenTitle {
                        look: view.look
                        title: "Calendar"
                        subtitle: "Bills due (orange), royalties expected (blue) and what actually came and went."
                    }
                    Item { Layout.fillWidth: true }
                    Key {
                        objectName: "previousMonthKey"
                        look: view.look
                        icon: "chevron.left"
                        onClicked: calendarModel.previousMonth()
                    }
                    LCD {
                        Layout.preferredWidth: 200
                        look: view.look
                        Text {
                            objectName: "monthTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: calendarModel.monthTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: EFonts.lcd(14)
                            color: view.look.lcd
                        }
                    }
                    Key {
                        objectName: "nextMonthKey"
                        look: view.look
                        icon: "chevron.right"
                        onClicked: calendarModel.nextMonth()
                    }
                    Key {
                        objectName: "todayKey"
                        look: view.look
                        title: "Today"
                        onClicked: calendarModel.showToday()
                    }
                }

                Text {
                    objectName: "monthSummary"
                    text: calendarModel.summary
                    textFormat: Text.PlainText
                    font: EFonts.lcd(12)
                    color: view.look.lcd
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: calendarModel.weekdays
                        Text {
                            required property string modelData
                            objectName: "weekdayLabel"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            textFormat: Text.PlainText
                            font: EFonts.body(10, EFonts.Heavy)
                            color: view.look.muted
                        }
                    }
                }

                GridLayout {
                    id: grid
                    Layout.fillWidth: true
                    columns: 7
                    columnSpacing: 4
                    rowSpacing: 4
                    Repeater {
                        model: calendarModel
                        CalendarDayCell {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.minimumWidth: 10
                            Layout.preferredHeight: 92
                            look: view.look
                        }
                    }
                }
            }
        }
    }
}
