#include "platform/quick/filedialogsavechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWindow>

namespace {
// Popup.CloseOnEscape: the popup type is private to Qt.
constexpr int QQuickPopupCloseOnEscape = 0x10;
} // namespace

QString dialogLocalPath(const QUrl& file) {
    if (file.isLocalFile()) return file.toLocalFile();
    if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path())) return file.path();
    return {};
}

void keepQtsOwnDialogModal(QObject* dialog) {
    auto* window = dialog ? dialog->property("parentWindow").value<QWindow*>() : nullptr;
    if (!window) return;
    // Made by the dialog's first opening, and owned by the window.
    const auto children = window->findChildren<QObject*>();
    for (QObject* child : children) {
        if (!child->inherits("QQuickFileDialogImpl")) continue;
        child->setProperty("modal", true);
        child->setProperty("closePolicy", int(QQuickPopupCloseOnEscape));
    }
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
    return m_question.isEmpty() ? QString() : QFileInfo(m_question).absoluteDir().dirName();
}

void FileDialogSaveChooser::choose(const Request& request,
                                   std::function<void(std::optional<Choice>)> done) {
    if (!m_dialog) {
        done(std::nullopt);
        return;
    }
    // A second request while one is open answers the first as cancelled.
    if (auto previous = std::exchange(m_chosen, nullptr)) previous(std::nullopt);
    m_chosen = std::move(done);

    QString folder = m_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    m_dialog->setProperty("title", request.title);
    m_dialog->setProperty("nameFilters", QStringList{request.typeName + QStringLiteral(" (*.") +
                                                     request.suffix + u')'});
    m_dialog->setProperty("defaultSuffix", request.suffix);
    m_dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    m_dialog->setProperty("selectedFile",
                          QUrl::fromLocalFile(QDir(folder).filePath(request.proposedName)));
    QMetaObject::invokeMethod(m_dialog, "open");
    m_ownDialog = dialogIsQtsOwn();
    keepQtsOwnDialogModal(m_dialog);
}

bool FileDialogSaveChooser::dialogIsQtsOwn() const {
    if (!m_dialog) return false;
    // Qt's own dialog is a QML popup that the FileDialog makes and owns; a
    // desktop dialog is another process or a native window.
    const auto children = m_dialog->findChildren<QObject*>();
    for (const QObject* child : children)
        if (child->inherits("QQuickPlatformFileDialog") || child->inherits("QQuickFileDialogImpl"))
            return true;
    return false;
}

void FileDialogSaveChooser::dialogAccepted(const QUrl& file) {
    auto done = std::exchange(m_chosen, nullptr);
    if (!done) return;
    const QString path = dialogLocalPath(file);
    if (path.isEmpty()) {
        done(std::nullopt);
        return;
    }
    done(Choice{path, !m_ownDialog});
}

void FileDialogSaveChooser::dialogRejected() {
    if (auto done = std::exchange(m_chosen, nullptr)) done(std::nullopt);
}

void FileDialogSaveChooser::confirmReplace(const QString& path, std::function<void(bool)> done) {
    if (auto previous = std::exchange(m_answer, nullptr)) previous(false);
    m_answer = std::move(done);
    m_question = path;
    Q_EMIT questionChanged();
    Q_EMIT questionAsked();
}

void FileDialogSaveChooser::answerQuestion(bool replace) {
    auto done = std::exchange(m_answer, nullptr);
    if (!done) return;
    m_question.clear();
    Q_EMIT questionChanged();
    done(replace);
}
