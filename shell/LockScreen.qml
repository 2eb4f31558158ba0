import QtQuick
import Tillora.Appearance
import Tillora.Shell

// The privacy lock: nothing of the book, only a panel that asks the owner
// to authenticate. Coming on screen starts the authentication at once.
Item {
    id: lockScreen
    objectName: "lockScreen"
    required property Store store
    required property LockModel lock
    required property look look

    Panel {
        id: panel
        anchors.centerIn: parent
        width: 420
        padding: 40
        look: lockScreen.look

        Column {
            width: panel.availableWidth
            spacing: 16

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "lock.shield.fill"
                weight: "fill"
                size: 45
                color: lockScreen.look.accent
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "TILLORA IS LOCKED"
                font: EFonts.display(18)
                color: lockScreen.look.text
            }

            // This machine cannot check who is at the keyboard: say so, and
            // offer no way in.
            Text {
                objectName: "cannotAuthenticate"
                visible: !lockScreen.lock.canAuthenticate
                width: parent.width
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                text: "This computer cannot check that you are its owner, so Tillora stays "
                      + "locked and your money is not shown."
                font: EFonts.body(12)
                color: lockScreen.look.soft
            }

            // The look's prominent key.
            Key {
                objectName: "unlockButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: lockScreen.lock.canAuthenticate && !lockScreen.lock.asking
                look: lockScreen.look
                title: "Unlock"
                lit: true
                onClicked: lockScreen.store.unlock()
            }

            SecretPrompt {
                id: prompt
                width: parent.width
                lock: lockScreen.lock
                look: lockScreen.look
            }
        }
    }

    Connections {
        target: lockScreen.lock
        function onAskingChanged() {
            if (lockScreen.lock.asking) prompt.focusField()
        }
    }

    // Coming on screen asks at once, without a click.
    OnScreen {
        item: lockScreen
        onAppeared: {
            lockScreen.lock.refresh()
            lockScreen.store.unlock()
        }
    }
}
