import QtQuick
import Tillora.Shell

// What a sheet shows: the one view that its case builds, handed the store
// (all but help) and the closing action.
Loader {
    id: host
    required property Store store
    required property tlSheet sheet
    required property var done

    focus: true
    sourceComponent: {
        switch (Sheets.viewName(sheet)) {
        case "TLHelpView": return helpView
        default: return placeholder
        }
    }

    Component {
        id: helpView
        TLHelpView {
            done: host.done
        }
    }

    // Until the editors and the import sheet are built, each case shows its
    // name and a way out.
    Component {
        id: placeholder
        SheetPlaceholder {
            sheet: host.sheet
            done: host.done
        }
    }
}
