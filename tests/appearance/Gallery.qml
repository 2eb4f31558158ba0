import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance

// Every widget of the kit in one look, laid out on a fixed page so that the
// image checks know where to look.
Rectangle {
    id: root
    property string lookId: "studio"
    readonly property look look: Looks.named(lookId)
    color: look.bg
    LookPalette { target: root; look: root.look }

    Column {
        x: 20
        y: 20
        spacing: 18

        Row {
            spacing: 18
            Panel {
                objectName: "consolePanel"
                look: root.look
                Column {
                    spacing: 8
                    Label2 { objectName: "caption"; text: "Console"; look: root.look }
                    LCD {
                        objectName: "lcd"
                        look: root.look
                        Text { text: "$12,345.67"; color: root.look.lcd; font: EFonts.lcd(16) }
                        Text {
                            anchors.baseline: parent.children[0].baseline
                            text: "NET"
                            color: root.look.lcd
                            font: EFonts.lcd(9)
                        }
                    }
                    Row {
                        spacing: 8
                        Key { objectName: "keyUnlit"; title: "Money in"; icon: "plus.circle"; look: root.look }
                        Key { objectName: "keyLit"; title: "Pay"; lit: true; look: root.look }
                        Key { objectName: "keyIcon"; icon: "chevron.left"; look: root.look }
                        Key { objectName: "keyEmpty"; look: root.look }
                    }
                }
            }
            Panel {
                objectName: "plainPanel"
                look: root.look
                width: 220
                height: 150
                Item {}
            }
            Panel {
                objectName: "tilePanel"
                look: root.look
                screws: false
                width: 150
                height: 150
                Column {
                    spacing: 6
                    Label2 { text: "Net worth"; look: root.look; size: 8 }
                    Text { text: "$8,200.00"; color: root.look.text; font: EFonts.lcd(14) }
                }
            }
        }

        Row {
            spacing: 26
            Text {
                objectName: "displayTitle"
                text: "VLQ Tillora"
                color: root.look.text
                font: EFonts.display(24)
            }
            Knob { objectName: "knobHalf"; label: "Gain"; value: 0.5; look: root.look }
            Knob { objectName: "knobLow"; label: "Trim"; value: 0.1; look: root.look }
            Knob { objectName: "knobFull"; label: "Mix"; value: 1; look: root.look }
            Column {
                spacing: 2
                Repeater {
                    model: [[EFonts.Regular, "Regular"], [EFonts.Medium, "Medium"],
                            [EFonts.Semibold, "Semibold"], [EFonts.Bold, "Bold"],
                            [EFonts.Heavy, "Heavy"]]
                    Text {
                        text: "Manrope " + modelData[1] + " 0123456789"
                        color: root.look.soft
                        font: EFonts.body(11, modelData[0])
                    }
                }
            }
        }

        Flow {
            objectName: "icons"
            width: 860
            spacing: 10
            Repeater {
                model: Symbols.names()
                Icon { name: modelData; color: root.look.accent; size: 16 }
            }
        }

        Row {
            objectName: "formControls"
            spacing: 14
            Column {
                spacing: 10
                VQTextField {
                    objectName: "textField"
                    look: root.look
                    width: 160
                    text: "Groceries"
                }
                VQTextField {
                    objectName: "emptyField"
                    look: root.look
                    width: 160
                    placeholderText: "0.00"
                    font: EFonts.lcd(14)
                }
                VQTextField {
                    objectName: "markupField"
                    look: root.look
                    width: 160
                    text: "<b>Not bold</b>"
                }
            }
            Column {
                spacing: 10
                VQPicker {
                    objectName: "picker"
                    look: root.look
                    width: 150
                    model: ["Studio", "Ice Blue", "Rose Gold"]
                    currentIndex: 1
                }
                VQPicker {
                    objectName: "emptyPicker"
                    look: root.look
                    width: 150
                    model: ["Main checking", "Savings"]
                    currentIndex: -1
                }
                VQSegmented {
                    objectName: "segmented"
                    look: root.look
                    width: 260
                    model: ["All", "Money in", "Money out"]
                    currentIndex: 1
                }
            }
            Column {
                spacing: 10
                VQToggle { objectName: "toggleOn"; look: root.look; text: "This month only"; checked: true }
                VQToggle { objectName: "toggleOff"; look: root.look; text: "Autopay" }
                VQCheckBox { objectName: "checkOn"; look: root.look; text: "Cleared"; checked: true }
                VQCheckBox { objectName: "checkOff"; look: root.look; text: "Flip signs" }
            }
            // An open context menu and a tool tip, as they pop up.
            Item {
                objectName: "menuAnchor"
                width: 200
                height: 150
                VQMenu {
                    id: menu
                    objectName: "menu"
                    look: root.look
                    VQMenuItem { objectName: "menuEdit"; text: "Edit…" }
                    VQMenuItem { text: "Mark as pending"; selected: true }
                    Action { text: "Zoom In"; shortcut: "Ctrl++" }
                    VQMenuSeparator { objectName: "menuSeparator" }
                    VQMenuItem { objectName: "menuDelete"; text: "Delete"; destructive: true }
                }
                // Popups open once the page is in its window.
                readonly property bool inWindow: Window.window !== null
                onInWindowChanged: if (inWindow) Qt.callLater(menu.open)
            }
        }

        Row {
            spacing: 30
            VQPanel {
                objectName: "vqPanel"
                Column {
                    spacing: 8
                    VQCaption { text: "Kit controls" }
                    Row {
                        spacing: 10
                        VQChromeButton { text: "Plain" }
                        VQChromeButton { text: "Prominent"; prominent: true }
                        VQChromeButton { text: "Compact"; compact: true }
                        VQChromeButton { text: "Both"; prominent: true; compact: true }
                    }
                }
            }
            Item {
                width: 200
                height: 80
                VQToolTip {
                    objectName: "toolTip"
                    look: root.look
                    y: 40
                    delay: 0
                    visible: parent.Window.window !== null
                    text: "<i>Plain</i> text"
                }
            }
        }
    }
}
