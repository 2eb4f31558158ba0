import QtQuick
import Tillora.Appearance
import Tillora.Ui
import Tillora.Platform
import Tillora.Sheets

// A bank's CSV file into one account: the file, which column is which, the
// account, the flip, and a preview of what comes in. ImportModel reads the
// file and keeps the preview, off the UI thread, with a bar while it works;
// the open dialog is the desktop's own where there is one.
Item {
    id: view
    objectName: "importView"
    required property Store store
    required property tlSheet sheet
    required property var done
    readonly property look look: Looks.current

    // Closing the sheet hides the view at once and deletes it a turn later:
    // the work stops at the hiding, so that none of it reaches the book
    // after the sheet has gone.
    property bool shown: false
    Component.onCompleted: shown = visible
    onVisibleChanged: {
        if (visible)
            shown = true
        else if (shown)
            importer.close()
    }

    implicitWidth: frame.implicitWidth
    // Fixed; in a lower window the form scrolls inside the sheet.
    implicitHeight: 680

    ImportModel {
        id: importer
        store: view.store
        sheet: view.sheet
        chooser: openChooser.chooser
    }

    Connections {
        target: importer
        function onImported() {
            view.done()
        }
    }

    OpenChooser {
        id: openChooser
        objectName: "openChooser"
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        sheetWidth: 720
        title: importer.title
        saveTitle: importer.saveTitle
        canSave: importer.canSave
        cancel: view.done
        // The lines are made off the UI thread; the sheet closes once they
        // are in the book.
        save: () => importer.startImport()
        initialFocus: chooseKey

        SheetNote {
            objectName: "importIntro"
            text: "Log in to your bank's website, download your activity as a CSV file (sometimes called \"Export\" or \"Download transactions\"), then choose it here. Lines you've already imported are skipped automatically."
        }
        Item {
            objectName: "fileRow"
            width: parent ? parent.width : implicitWidth
            implicitWidth: 680
            implicitHeight: Math.max(chooseKey.implicitHeight, fileName.implicitHeight) + 16

            Rectangle {
                x: 12
                width: parent.width - 12
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            VQChromeButton {
                id: chooseKey
                objectName: "chooseKey"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose CSV file…"
                compact: true
                onClicked: importer.choose()
            }
            Text {
                id: fileName
                objectName: "fileName"
                anchors.left: chooseKey.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: importer.fileName !== "" ? importer.fileName : "No file chosen"
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: EFonts.body(12)
                color: view.look.soft
            }
        }
        Item {
            objectName: "messageRow"
            visible: importer.message !== ""
            width: parent ? parent.width : implicitWidth
            implicitWidth: 680
            implicitHeight: visible ? message.implicitHeight + 12 : 0

            Text {
                id: message
                objectName: "message"
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: importer.message
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: EFonts.body(12)
                color: view.look.red
            }
        }
        Item {
            objectName: "progressRow"
            visible: importer.working
            width: parent ? parent.width : implicitWidth
            implicitWidth: 680
            implicitHeight: visible ? 24 : 0

            VQProgressBar {
                objectName: "importProgress"
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                value: importer.progress
            }
        }

        SheetHeading {
            objectName: "columnsHeading"
            visible: importer.loaded
            text: "Which column is which"
        }
        Repeater {
            model: importer.loaded ? importer.columnLabels : []
            SheetPicker {
                required property string modelData
                required property int index
                objectName: "columnField" + index
                label: modelData
                model: importer.columnChoices
                currentIndex: importer.columnIndices[index]
                onActivated: row => importer.pickColumn(index, row)
            }
        }
        AccountPicker {
            objectName: "accountField"
            visible: importer.loaded
            label: "Put them in"
            choice: importer.account
        }
        SheetToggle {
            objectName: "flipField"
            visible: importer.loaded
            label: "Flip signs (use if spending shows up as money in — common with credit cards)"
            checked: importer.flip
            onToggled: checked => importer.flip = checked
        }

        SheetHeading {
            objectName: "previewHeading"
            visible: importer.hasPreview
            text: importer.previewTitle
        }
        Repeater {
            model: importer.previewRows
            Item {
                required property var modelData
                objectName: "previewLine"
                width: parent ? parent.width : implicitWidth
                implicitWidth: 680
                implicitHeight: payee.implicitHeight + 12

                Text {
                    id: date
                    x: 12
                    width: 60
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.date
                    textFormat: Text.PlainText
                    font: EFonts.lcd(12)
                    color: view.look.text
                }
                Text {
                    id: payee
                    anchors.left: date.right
                    anchors.leftMargin: 8
                    anchors.right: category.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.payee
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: EFonts.body(12)
                    color: view.look.text
                }
                Text {
                    id: category
                    anchors.right: amount.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 200)
                    text: modelData.category
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: EFonts.body(12)
                    color: view.look.soft
                }
                Text {
                    id: amount
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 100
                    horizontalAlignment: Text.AlignRight
                    text: modelData.amount
                    textFormat: Text.PlainText
                    font: EFonts.lcd(12)
                    color: modelData.income ? Looks.c(0x4ADE80) : view.look.text
                }
            }
        }
    }
}
