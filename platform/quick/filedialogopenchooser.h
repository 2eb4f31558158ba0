#pragma once

#include "platform/openfilechooser.h"
#include "platform/quick/filedialogquestion.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// OpenFileChooser as QML sees it: handed to the models that open files,
// never made in QML.
struct OpenFileChooserForeign {
    Q_GADGET
    QML_FOREIGN(OpenFileChooser)
    QML_NAMED_ELEMENT(OpenFileChooser)
    QML_UNCREATABLE("a chooser is an OpenChooser or a test's fake")
};

// The real chooser over QtQuick.Dialogs' FileDialog: the desktop's own
// dialog where the platform theme offers one (the portal), Qt's own
// otherwise. OpenChooser.qml gives it its dialog. A question to the
// desktop's dialog outlives the chooser (see FileDialogQuestion).
class FileDialogOpenChooser : public OpenFileChooser {
    Q_OBJECT
    QML_ELEMENT
    // The FileDialog it drives.
    Q_PROPERTY(QObject* dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
    // The folder the dialog opens in; empty for the user's downloads folder
    // (where bank files land), else documents, else home.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)

public:
    explicit FileDialogOpenChooser(QObject* parent = nullptr);

    QObject* dialog() const { return m_dialog; }
    void setDialog(QObject* dialog);
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);

    void choose(const Request& request, std::function<void(std::optional<QString>)> done) override;

Q_SIGNALS:
    void dialogChanged();
    void folderChanged();

private:
    QPointer<QObject> m_dialog;
    QString m_folder;
    QPointer<FileDialogQuestion> m_question;
};
