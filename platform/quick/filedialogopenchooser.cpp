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
    if (!m_dialog) {
        done(std::nullopt);
        return;
    }
    // A second request while one is open answers the first as cancelled.
    if (auto previous = std::exchange(m_chosen, nullptr)) previous(std::nullopt);
    m_chosen = std::move(done);

    QString folder = m_folder;
    for (const auto location :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) break;
        folder = QStandardPaths::writableLocation(location);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    m_dialog->setProperty("title", request.title);
    m_dialog->setProperty("nameFilters", request.nameFilters);
    m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    QMetaObject::invokeMethod(m_dialog, "open");
    keepQtsOwnDialogModal(m_dialog);
}

void FileDialogOpenChooser::dialogAccepted(const QUrl& file) {
    auto done = std::exchange(m_chosen, nullptr);
    if (!done) return;
    const QString path = dialogLocalPath(file);
    done(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void FileDialogOpenChooser::dialogRejected() {
    if (auto done = std::exchange(m_chosen, nullptr)) done(std::nullopt);
}
