import QtQuick

// The name on a row (a payee, a bill, a payer, a category, an account):
// plain text on one line, cut short at its end, and against the row's start
// even when it reads right to left (a name in Arabic or Hebrew), as the rest
// of the row is; left to itself a Text aligns such a name to the right, up
// against the amount.
Text {
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    maximumLineCount: 1
    elide: Text.ElideRight
}
