/*
 * Drives a FileDialog for opening files: choose() picks a start folder, sets the dialog's title,
 * filters and folder, then asks through FileDialogQuestion and turns the URL it answers with into
 * a local path, or none. The question is kept so that a newer request can cancel it.
 */
#include "platform/quick/filedialogopenchooser.h"

#include "platform/quick/filedialogsavechooser.h" // dialogLocalPath

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

FileDialogOpenChooser::FileDialogOpenChooser(QObject* parent) : OpenFileChooser(parent) {}

void FileDialogOpenChooser::setDialog(QObject* dialog) {
    if (dialog == m_dialog) return;
    m_dialog = dialog;
    Q_EMIT dialogChanged();
}

void FileDialogOpenChooser::setFolder(const QString& folder) {
    if (folder == m_folder) return;
    m_folder = folder;
    Q_EMIT folderChanged();
}

void FileDialogOpenChooser::choose(const Request& request,
                                   std::function<void(std::optional<QString>)> done) {
    // Without a dialog the answer is a cancel, given at once, before choose returns.
    if (!m_dialog) {
        done(std::nullopt);
        return;
    }
    // A second request while one is open answers the first as cancelled.
    if (m_question) m_question->cancel();

    QString folder = m_folder;
    // The set folder wins if it is a folder; otherwise downloads is tried, then documents, each
    // taken only when the one before it is empty or not a folder.
    for (const auto location :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) break;
        folder = QStandardPaths::writableLocation(location);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    m_dialog->setProperty("title", request.title);
    m_dialog->setProperty("nameFilters", request.nameFilters);
    m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    m_question =
        FileDialogQuestion::ask(m_dialog, [done = std::move(done)](std::optional<QUrl> file, bool) {
            // A URL that is neither local nor a schemeless absolute path gives an empty path,
            // which is answered as none.
            const QString path = file ? dialogLocalPath(*file) : QString();
            done(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
        });
}
