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
            objectName: "standardControls"
            spacing: 14
            TextField { width: 160; placeholderText: "0.00"; font: EFonts.lcd(14) }
            TextField { objectName: "textField"; width: 160; text: "Groceries"; font: EFonts.body(12) }
            ComboBox { width: 160; model: ["Studio", "Ice Blue", "Rose Gold"]; font: EFonts.body(12) }
            Switch { text: "Ask for a password"; checked: true; font: EFonts.body(12) }
        }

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
    }
}
