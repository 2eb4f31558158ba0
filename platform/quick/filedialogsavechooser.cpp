/*
 * Drives a FileDialog for saving, and carries the question whether to replace an existing file to
 * QML. choose() sets the dialog's filter, suffix, folder and proposed name and asks through
 * FileDialogQuestion; its Choice carries whether the dialog itself already asked about replacing,
 * which is false only when Qt's own dialog answered. confirmReplace() stores the path and the
 * callback and signals QML, and answerQuestion() clears them and calls back once.
 */
#include "platform/quick/filedialogsavechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// A plain absolute path without the file scheme is taken as it is; any other scheme or a relative
// path gives empty, which callers read as no choice.
QString dialogLocalPath(const QUrl& file) {
    if (file.isLocalFile()) return file.toLocalFile();
    if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path())) return file.path();
    return {};
}

FileDialogSaveChooser::FileDialogSaveChooser(QObject* parent) : SaveFileChooser(parent) {}

void FileDialogSaveChooser::setDialog(QObject* dialog) {
    if (dialog == m_dialog) return;
    m_dialog = dialog;
    Q_EMIT dialogChanged();
}

void FileDialogSaveChooser::setFolder(const QString& folder) {
    if (folder == m_folder) return;
    m_folder = folder;
    Q_EMIT folderChanged();
}

QString FileDialogSaveChooser::questionName() const {
    return QFileInfo(m_question).fileName();
}

QString FileDialogSaveChooser::questionFolder() const {
    // Only the name of the folder that holds the file, not its path: for /a/b/c.csv this gives b.
    return m_question.isEmpty() ? QString() : QFileInfo(m_question).absoluteDir().dirName();
}

void FileDialogSaveChooser::choose(const Request& request,
                                   std::function<void(std::optional<Choice>)> done) {
    if (!m_dialog) {
        done(std::nullopt);
        return;
    }
    // A second request while one is open answers the first as cancelled.
    if (m_asking) m_asking->cancel();

    QString folder = m_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    m_dialog->setProperty("title", request.title);
    // With typeName Book and suffix csv, the one filter reads "Book (*.csv)".
    m_dialog->setProperty("nameFilters", QStringList{request.typeName + QStringLiteral(" (*.") +
                                                     request.suffix + u')'});
    m_dialog->setProperty("defaultSuffix", request.suffix);
    m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    // Preselects the proposed name inside the start folder.
    m_dialog->setProperty("selectedFile",
                          QUrl::fromLocalFile(QDir(folder).filePath(request.proposedName)));
    m_asking = FileDialogQuestion::ask(
        m_dialog, [done = std::move(done)](std::optional<QUrl> file, bool qtsOwn) {
            const QString path = file ? dialogLocalPath(*file) : QString();
            if (path.isEmpty()) {
                done(std::nullopt);
                return;
            }
            // Qt's own dialog lets the user pick an existing file without
            // asking first; the desktop's own dialogs ask.
            done(Choice{path, !qtsOwn});
        });
}

void FileDialogSaveChooser::confirmReplace(const QString& path, std::function<void(bool)> done) {
    // A newer question answers a pending older one as not to replace, so each callback is called
    // exactly once.
    if (auto previous = std::exchange(m_answer, nullptr)) previous(false);
    m_answer = std::move(done);
    m_question = path;
    Q_EMIT questionChanged();
    Q_EMIT questionAsked();
}

void FileDialogSaveChooser::answerQuestion(bool replace) {
    // Taking the callback out first makes a second answer do nothing, and lets done ask a new
    // question without it being overwritten.
    auto done = std::exchange(m_answer, nullptr);
    if (!done) return;
    m_question.clear();
    Q_EMIT questionChanged();
    done(replace);
}
