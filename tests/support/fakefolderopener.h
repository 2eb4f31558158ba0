#pragma once

#include "platform/folderopener.h"

#include <QList>
#include <QUrl>

// A file manager that only records what it was asked to show, and answers
// as the test sets.
class FakeFolderOpener final : public FolderOpener {
public:
    bool answer = true;
    QList<QUrl> shown; // every address asked for, in order

protected:
    bool openUrl(const QUrl& folder) override {
        shown.append(folder);
        return answer;
    }
};
