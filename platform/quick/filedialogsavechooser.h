#pragma once

#include "platform/quick/filedialogquestion.h"
#include "platform/savefilechooser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The absolute local path of what a FileDialog accepted, or empty: the
// desktop's dialogs hand back a "file:" URL, Qt's own may hand back a bare
// absolute path.
QString dialogLocalPath(const QUrl& file);

// SaveFileChooser as QML sees it: handed to the models that save, never
// made in QML.
struct SaveFileChooserForeign {
    Q_GADGET
    QML_FOREIGN(SaveFileChooser)
    QML_NAMED_ELEMENT(SaveFileChooser)
    QML_UNCREATABLE("a chooser is a SaveChooser or a test's fake")
};

// The real chooser over QtQuick.Dialogs' FileDialog, which is the desktop's
// own dialog where the platform offers one (through the portal) and Qt's
// own otherwise. SaveChooser.qml gives it its dialog and shows the replace
// question it asks for; this side holds the pending answer to that
// question. A question to the desktop's dialog outlives the chooser (see
// FileDialogQuestion).
class FileDialogSaveChooser : public SaveFileChooser {
    Q_OBJECT
    QML_ELEMENT
    // The FileDialog it drives.
    Q_PROPERTY(QObject* dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
    // The folder the dialog opens in; empty for the user's documents folder
    // (or home when there is none).
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The file name and the folder of the replace question being asked.
    Q_PROPERTY(QString questionName READ questionName NOTIFY questionChanged)
    Q_PROPERTY(QString questionFolder READ questionFolder NOTIFY questionChanged)

public:
    explicit FileDialogSaveChooser(QObject* parent = nullptr);

    QObject* dialog() const { return m_dialog; }
    void setDialog(QObject* dialog);
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    QString questionName() const;
    QString questionFolder() const;

    void choose(const Request& request, std::function<void(std::optional<Choice>)> done) override;
    void confirmReplace(const QString& path, std::function<void(bool)> done) override;

    // The replace question's answer, from QML.
    Q_INVOKABLE void answerQuestion(bool replace);

Q_SIGNALS:
    void dialogChanged();
    void folderChanged();
    void questionChanged();
    // The view should show the replace question about questionName.
    void questionAsked();

private:
    QPointer<QObject> m_dialog;
    QString m_folder;
    QPointer<FileDialogQuestion> m_asking;
    QString m_question;
    std::function<void(bool)> m_answer;
};
