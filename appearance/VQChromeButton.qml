import QtQuick
import QtQuick.Templates as T
import Tillora.Appearance

// The kit's capsule button: grey, or filled with the kit's accent when
// `prominent`; smaller when `compact`; its caption red when `destructive`;
// dimmed while disabled. Set `text` and handle clicked(). Space presses it
// while it has the keyboard; Return and Enter too while it shows the ring
// (the keyboard brought it there), before any default button or key of the
// sheet or view around it. A button that a click focused wears no ring and
// leaves Return to the default.
T.Button {
    id: root
    property bool prominent: false
    property bool compact: false
    property bool destructive: false
    readonly property var kit: VQUI.theme

    function isReturn(event) {
        return visualFocus && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && (event.modifiers & ~Qt.KeypadModifier) === Qt.NoModifier
    }
    Keys.onShortcutOverride: event => event.accepted = isReturn(event)
    Keys.onPressed: event => {
        if (!isReturn(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.clicked()
    }

    leftPadding: compact ? 12 : 16
    rightPadding: compact ? 12 : 16
    topPadding: compact ? 5 : 8
    bottomPadding: compact ? 5 : 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: !enabled ? 0.45 : (pressed ? 0.75 : 1)
    font: VQUI.vqFont(compact ? 11 : 12.5, EFonts.Bold)

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.prominent ? "white" : (root.destructive ? Looks.current.red : root.kit.text)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        VQFocusRing {
            radius: root.height / 2
            shown: root.visualFocus
        }
        // A soft shadow 2 points down, built from widening faint capsules
        // (there is no blur in the software renderer).
        Repeater {
            model: 3
            Rectangle {
                x: -index
                y: 2 - index
                width: root.width + 2 * index
                height: root.height + 2 * index
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.4 / (index + 2))
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: root.prominent ? Qt.rgba(root.kit.accent.r, root.kit.accent.g,
                                                    root.kit.accent.b, 0.95)
                                          : Qt.rgba(0.42, 0.42, 0.42, 1)
                }
                GradientStop {
                    position: 1
                    color: root.prominent ? Qt.rgba(root.kit.accent.r, root.kit.accent.g,
                                                    root.kit.accent.b, 0.6)
                                          : Qt.rgba(0.16, 0.16, 0.16, 1)
                }
            }
        }
        Bevel {
            anchors.fill: parent
            inset: 0.5
            radius: root.height / 2 - 0.5
            topColor: Qt.rgba(1, 1, 1, 0.55)
            bottomColor: Qt.rgba(0, 0, 0, 0.5)
        }
    }
}
