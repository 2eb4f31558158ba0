import QtQuick
import Tillora.Appearance
import Tillora.Shell

// What the owner check asks for (the account password, say), under the
// reason it gives: a field for the answer, Cancel and OK. It stays while the
// answer is checked, and says so when the answer was turned down and is
// asked for again. The lock screen shows it, and so does the owner prompt
// over the open book.
Column {
    id: prompt
    objectName: "secretPrompt"
    required property LockModel lock
    required property look look

    visible: lock.asking
    spacing: 10

    function focusField() {
        secret.forceActiveFocus()
    }
    function cancel() {
        secret.clear()
        prompt.lock.cancel()
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: prompt.lock.reason
        textFormat: Text.PlainText
        font: EFonts.body(13, EFonts.Bold)
        color: prompt.look.text
    }
    VQTextField {
        id: secret
        objectName: "secretField"
        width: parent.width
        look: prompt.look
        enabled: !prompt.lock.checking
        placeholderText: prompt.lock.prompt
        echoMode: prompt.lock.echo ? TextInput.Normal : TextInput.Password
        font: EFonts.body(13)
        onAccepted: okButton.clicked()
        // Back from checking an answer that was turned down: the next try
        // is typed at once.
        onEnabledChanged: if (enabled && prompt.visible) forceActiveFocus()
    }
    Text {
        objectName: "secretNote"
        width: parent.width
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: prompt.lock.checking ? "Checking\u2026"
              : prompt.lock.refused ? "Your password was not accepted. Try again." : ""
        textFormat: Text.PlainText
        font: EFonts.body(12)
        color: prompt.lock.refused && !prompt.lock.checking ? prompt.look.red : prompt.look.soft
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        VQChromeButton {
            objectName: "cancelSecretButton"
            text: "Cancel"
            compact: true
            enabled: !prompt.lock.checking
            onClicked: prompt.cancel()
        }
        VQChromeButton {
            id: okButton
            objectName: "okButton"
            text: "OK"
            compact: true
            prominent: true
            enabled: !prompt.lock.checking
            onClicked: {
                const typed = secret.text
                secret.clear()
                prompt.lock.submit(typed)
            }
        }
    }
}
