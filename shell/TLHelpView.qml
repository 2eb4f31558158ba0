import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Shell

// The help: the chapter list on the left, one chapter on the right, with
// Back, Next and Done (which Return presses). The same view fills the help
// window and the help sheet. A focus scope: whoever gives the view the
// keyboard gives it to the chapter list, which shows its ring and takes the
// arrows at once.
FocusScope {
    id: view
    objectName: "helpView"
    // The sheet host hands every sheet view the store and its sheet; the
    // help needs neither, and the help window has no store to give.
    property Store store
    property tlSheet sheet
    required property var done

    focus: true
    implicitWidth: 860
    implicitHeight: 560

    HelpModel {
        id: help
    }

    // Return and Enter press Done, wherever the focus is in the view, but
    // on another button with the ring, which takes them itself.
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: view.done()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 230
            Layout.fillHeight: true
            color: palette.base

            ListView {
                id: list
                objectName: "chapterList"
                anchors.fill: parent
                clip: true
                model: help
                // Up and Down move through the chapters while the list has
                // the keyboard; Back and Next move the list with them.
                activeFocusOnTab: true
                focus: true
                keyNavigationEnabled: true
                currentIndex: help.topic
                onCurrentIndexChanged: help.topic = currentIndex
                Connections {
                    target: help
                    function onTopicChanged() {
                        list.currentIndex = help.topic
                    }
                }
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: chapterRow
                    required property int index
                    required property string title
                    required property string symbol
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem
                    focusPolicy: Qt.NoFocus
                    onClicked: help.topic = index
                    contentItem: RowLayout {
                        spacing: 8
                        Icon {
                            name: chapterRow.symbol
                            size: 13
                            color: chapterRow.highlighted ? palette.highlightedText : palette.highlight
                        }
                        Text {
                            Layout.fillWidth: true
                            text: chapterRow.title
                            elide: Text.ElideRight
                            font: EFonts.body(13)
                            color: chapterRow.highlighted ? palette.highlightedText : palette.windowText
                        }
                    }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: palette.mid
            }
            // Round the whole list while it has the keyboard: on the
            // chapter shown, filled with the accent, a ring of its own
            // would not show.
            VQFocusRing {
                objectName: "chapterListRing"
                anchors.margins: 2
                radius: 0
                shown: list.activeFocus
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 22
            spacing: 12

            Text {
                objectName: "chapterHeading"
                Layout.fillWidth: true
                text: help.heading
                font: EFonts.display(18)
                color: palette.windowText
                elide: Text.ElideRight
            }
            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextEdit {
                    id: text
                    objectName: "chapterText"
                    width: scroll.availableWidth
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: help.text
                    font: EFonts.body(14)
                    color: palette.windowText
                    selectionColor: palette.highlight
                    selectedTextColor: palette.highlightedText
                    onTextChanged: help.spaceLines(textDocument, 4)
                    Component.onCompleted: help.spaceLines(textDocument, 4)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                VQChromeButton {
                    objectName: "backButton"
                    visible: help.canGoBack
                    compact: true
                    text: "← Back"
                    onClicked: help.back()
                }
                Item {
                    Layout.fillWidth: true
                }
                VQChromeButton {
                    objectName: "nextButton"
                    visible: help.canGoNext
                    compact: true
                    text: "Next →"
                    onClicked: help.next()
                }
                // The default button: Return presses it.
                VQChromeButton {
                    objectName: "doneButton"
                    compact: true
                    prominent: true
                    text: "Done"
                    onClicked: view.done()
                }
            }
        }
    }
}
