import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance

// Asks before a save replaces an existing file, as the desktop's own save
// dialogs do: over the whole window, unzoomed like a sheet. Escape and
// Cancel keep the file; answered() fires once per question.
Popup {
    id: question
    objectName: "replaceQuestion"
    property look look
    property string name
    property string folder
    property bool replied: false

    signal answered(bool replace)

    function reply(replace) {
        if (replied) return
        replied = true
        close()
        answered(replace)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    VQModal.showing: visible
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: replied = false
    // The keyboard starts on Cancel, with its ring: Return keeps the file,
    // replacing takes a Tab or a click.
    onOpened: cancelKey.forceActiveFocus(Qt.TabFocusReason)
    onClosed: reply(false)

    background: Item {}
    contentItem: Panel {
        look: question.look
        screws: false
        padding: 18

        ColumnLayout {
            spacing: 12
            Text {
                objectName: "replaceTitle"
                Layout.preferredWidth: 400
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: "\u201C" + question.name + "\u201D already exists. Do you want to replace it?"
                font: EFonts.body(14, EFonts.Bold)
                color: question.look.text
            }
            Text {
                Layout.preferredWidth: 400
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: "A file with the same name already exists in \u201C" + question.folder
                      + "\u201D. Replacing it will overwrite its current contents."
                font: EFonts.body(12)
                color: question.look.muted
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 10
                Key {
                    id: cancelKey
                    objectName: "replaceCancelKey"
                    look: question.look
                    title: "Cancel"
                    onClicked: question.reply(false)
                }
                Key {
                    objectName: "replaceKey"
                    look: question.look
                    title: "Replace"
                    lit: true
                    onClicked: question.reply(true)
                }
            }
        }
    }
}
