#pragma once

#include "platform/savefilechooser.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// A save dialog whose answers the test sets: what the next choose() hands
// back (none: the user cancelled) and what the replace question answers.
class FakeSaveFileChooser final : public SaveFileChooser {
public:
    std::optional<Choice> choice;
    bool replace = true;
    QList<Request> requests; // every request, in order
    QStringList questions;   // every path asked about, in order

    void choose(const Request& request, std::function<void(std::optional<Choice>)> done) override {
        requests.append(request);
        done(choice);
    }
    void confirmReplace(const QString& path, std::function<void(bool)> done) override {
        questions.append(path);
        done(replace);
    }
};
