import QtQuick
import QtQuick.Dialogs
import Tillora.Appearance
import Tillora.Platform

// The save dialog of the view that holds it (a zero-size item): the
// desktop's own where there is one, Qt's otherwise, and the question before
// an existing file is replaced. `chooser` is what the view's model uses.
Item {
    id: root
    readonly property SaveFileChooser chooser: impl
    property look look: Looks.current

    FileDialogSaveChooser {
        id: impl
        dialog: fileDialog
        // Made for each question and gone once it is answered: most exports
        // never ask, and a plate that leaves the window and comes back is
        // what Qt 6.4's software renderer mishandles.
        onQuestionAsked: questionComponent.createObject(root).open()
    }

    FileDialog {
        id: fileDialog
        objectName: "saveFileDialog"
        fileMode: FileDialog.SaveFile
        // Qt's own dialog labels its key "Open" even when it saves.
        acceptLabel: "Save"
        modality: Qt.WindowModal
        VQModal.showing: visible
    }

    Component {
        id: questionComponent
        ReplaceQuestion {
            look: root.look
            name: impl.questionName
            folder: impl.questionFolder
            onAnswered: replace => {
                impl.answerQuestion(replace)
                destroy()
            }
        }
    }
}
