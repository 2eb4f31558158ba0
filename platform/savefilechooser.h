#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's way of asking where to save a file. The real one shows the
// desktop's own dialog (or Qt's where the desktop has none, see
// platform/quick); tests hand in a fake. Main thread only; both questions
// answer later, through their callbacks, and at most once.
class SaveFileChooser : public QObject {
    Q_OBJECT
public:
    struct Request {
        // The dialog's title.
        QString title;
        // The file name the dialog proposes ("Tillora transactions.csv").
        QString proposedName;
        // The one kind of file offered, by name and suffix without the dot
        // ("Comma-separated text", "csv").
        QString typeName;
        QString suffix;
    };
    struct Choice {
        // An absolute local path.
        QString path;
        // The dialog itself asked the user before it let them pick an
        // existing file at exactly `path` (the desktop's own dialogs do;
        // Qt's does not).
        bool askedBeforeReplacing = false;
    };

    using QObject::QObject;

    // Shows the dialog; `done` gets the chosen path, or none when the user
    // cancelled. A question that goes unanswered (its dialog gone with its
    // view) destroys `done` uncalled; one may also outlive the chooser and
    // answer later (a dialog of the desktop's that stays up).
    virtual void choose(const Request& request,
                        std::function<void(std::optional<Choice>)> done) = 0;
    // Asks whether the existing file at `path` may be replaced; `done` gets
    // the answer (false when the question was dismissed).
    virtual void confirmReplace(const QString& path, std::function<void(bool)> done) = 0;
};

// The safeguards that every save through a chooser keeps, whatever dialog
// the desktop shows: the file gets its suffix, an existing file is replaced
// only when the user said so, and nothing is written into a protected
// folder (the application folder with the money file and its backups).
namespace SaveTarget {

struct Outcome {
    // interrupted: the chooser dropped the question before the user
    // answered it (its dialog went with the view that showed it), so
    // nothing is known to write to.
    enum class Kind { cancelled, chosen, refused, interrupted };
    Kind kind = Kind::cancelled;
    // The path to write (chosen).
    QString path;
    // Why the path may not be written (refused), or why nothing was chosen
    // (interrupted), as a short sentence.
    QString reason;
};

// Asks `chooser` for a file and applies the safeguards; `done` runs exactly
// once, also when the chooser drops the question unanswered. An existing
// file whose replacing nobody is left to ask about (the chooser has gone
// and its question lived on) is refused.
void choose(SaveFileChooser& chooser, const SaveFileChooser::Request& request,
            const QStringList& protectedFolders, std::function<void(Outcome)> done);

// The path with "." and `suffix` appended unless it already ends in them
// (in any case of letters).
QString withSuffix(const QString& path, const QString& suffix);

// Why the path may not be written, or empty: the path, with every link and
// "." or ".." resolved as far as it exists, lies inside one of the folders
// (or is one).
QString refusal(const QString& path, const QStringList& protectedFolders);

} // namespace SaveTarget
