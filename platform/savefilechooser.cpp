#include "platform/savefilechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

// The canonical form of a path that may not exist yet: the longest start of
// it that exists, with every link and "." or ".." in it resolved on the disk,
// followed by the rest as written.
QString resolved(const QString& path) {
    const QString absolute =
        QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype n = parts.size(); n >= 0; --n) {
        const QString canonical = QFileInfo(u'/' + parts.first(n).join(u'/')).canonicalFilePath();
        if (canonical.isEmpty()) continue;
        return QDir::cleanPath(QStringList{canonical, parts.sliced(n).join(u'/')}.join(u'/'));
    }
    return QDir::cleanPath(absolute);
}

bool within(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    if (path == folder) return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace SaveTarget {

QString withSuffix(const QString& path, const QString& suffix) {
    if (suffix.isEmpty()) return path;
    const QString dotted = u'.' + suffix;
    if (path.endsWith(dotted, Qt::CaseInsensitive) && path.size() > dotted.size() &&
        path.at(path.size() - dotted.size() - 1) != u'/')
        return path;
    return path + dotted;
}

QString refusal(const QString& path, const QStringList& protectedFolders) {
    const QString target = resolved(path);
    // A link is judged by where it leads as well as by where it lies.
    const QString linkTarget =
        QFileInfo(path).isSymLink() ? resolved(QFileInfo(path).symLinkTarget()) : QString();
    for (const QString& folder : protectedFolders) {
        const QString canonical = resolved(folder);
        if (within(target, canonical) || (!linkTarget.isEmpty() && within(linkTarget, canonical)))
            return QStringLiteral("that folder holds Tillora's money file and its backups. "
                                  "Choose another folder.");
    }
    return {};
}

void choose(SaveFileChooser& chooser, const SaveFileChooser::Request& request,
            const QStringList& protectedFolders, std::function<void(Outcome)> answer) {
    QPointer<SaveFileChooser> guard(&chooser);
    // Whatever happens to the chooser, the caller hears once how it ended. A
    // question dropped unanswered (its dialog gone with its view) drops the
    // last copy of `done` with it, and that says so; one that outlives its
    // chooser (the desktop's own dialog) still answers.
    struct Pending {
        std::function<void(Outcome)> answer;
        ~Pending() {
            if (answer)
                answer(Outcome{Outcome::Kind::interrupted,
                               {},
                               QStringLiteral("the save dialog closed before it was answered.")});
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    const auto done = [pending](const Outcome& outcome) {
        if (auto answer = std::exchange(pending->answer, nullptr)) answer(outcome);
    };
    pending.reset();
    chooser.choose(request, [guard, request, protectedFolders,
                             done](std::optional<SaveFileChooser::Choice> choice) {
        if (!choice || choice->path.isEmpty()) {
            done(Outcome{});
            return;
        }
        const QString path = withSuffix(choice->path, request.suffix);
        // The dialog's own question was about the name it returned, not
        // about the one with the suffix added.
        const bool asked = choice->askedBeforeReplacing && path == choice->path;
        if (const QString why = refusal(path, protectedFolders); !why.isEmpty()) {
            done(Outcome{Outcome::Kind::refused, path, why});
            return;
        }
        if (asked || !entryExists(path)) {
            done(Outcome{Outcome::Kind::chosen, path, {}});
            return;
        }
        // The chooser that would ask has gone with its view: nothing is
        // replaced unasked.
        if (!guard) {
            done(Outcome{Outcome::Kind::refused, path,
                         u'\u201C' + QFileInfo(path).fileName() +
                             QStringLiteral("\u201D already exists.")});
            return;
        }
        guard->confirmReplace(path, [path, done](bool replace) {
            done(replace ? Outcome{Outcome::Kind::chosen, path, {}} : Outcome{});
        });
    });
}

} // namespace SaveTarget
