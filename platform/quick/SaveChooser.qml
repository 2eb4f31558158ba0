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
        onQuestionAsked: {
            // Made when first needed: most exports never ask.
            if (!root.question) root.question = questionComponent.createObject(root)
            root.question.open()
        }
    }
    property var question: null

    FileDialog {
        id: fileDialog
        objectName: "saveFileDialog"
        fileMode: FileDialog.SaveFile
        modality: Qt.WindowModal
        onAccepted: impl.dialogAccepted(selectedFile)
        onRejected: impl.dialogRejected()
    }

    Component {
        id: questionComponent
        ReplaceQuestion {
            look: root.look
            name: impl.questionName
            folder: impl.questionFolder
            onAnswered: replace => impl.answerQuestion(replace)
        }
    }
}
