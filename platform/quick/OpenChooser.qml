import QtQuick
import QtQuick.Dialogs
import Tillora.Appearance
import Tillora.Platform

// The open dialog of the view that holds it (a zero-size item): the
// desktop's own where there is one, Qt's otherwise. `chooser` is what the
// view's model uses.
Item {
    id: root
    readonly property OpenFileChooser chooser: impl

    FileDialogOpenChooser {
        id: impl
        dialog: fileDialog
    }

    FileDialog {
        id: fileDialog
        objectName: "openFileDialog"
        fileMode: FileDialog.OpenFile
        modality: Qt.WindowModal
        VQModal.showing: visible
    }
}
