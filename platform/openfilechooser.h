#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's way of asking which file to open. The real one shows the
// desktop's own dialog (or Qt's where the desktop has none, see
// platform/quick); tests hand in a fake. Main thread only; the question
// answers later, through its callback, and at most once.
class OpenFileChooser : public QObject {
    Q_OBJECT
public:
    struct Request {
        // The dialog's title.
        QString title;
        // The kinds of file offered, as dialogs write them
        // ("Bank CSV files (*.csv *.CSV *.txt *.TXT)").
        QStringList nameFilters;
    };

    using QObject::QObject;

    // Shows the dialog; `done` gets the chosen file's absolute local path,
    // or none when the user cancelled. A question that goes unanswered (its
    // dialog gone with its view) destroys `done` uncalled; one may also
    // outlive the chooser and answer later (a dialog of the desktop's that
    // stays up).
    virtual void choose(const Request& request,
                        std::function<void(std::optional<QString>)> done) = 0;
};
