#pragma once

#include "platform/folderopener.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// FolderOpener as QML sees it: handed to the models that show a folder.
struct FolderOpenerForeign {
    Q_GADGET
    QML_FOREIGN(FolderOpener)
    QML_NAMED_ELEMENT(FolderOpener)
    QML_UNCREATABLE("an opener is a DesktopFolderOpener or a test's fake")
};

// The real opener: the desktop's file manager through Qt's desktop
// services (the portal, or xdg-open).
class DesktopFolderOpener : public FolderOpener {
    Q_OBJECT
    QML_ELEMENT
public:
    using FolderOpener::FolderOpener;

protected:
    bool openUrl(const QUrl& folder) override;
};
