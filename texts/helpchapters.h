#pragma once

#include <QList>
#include <QString>

// One chapter of the built-in help. A chapter is known by its position.
struct HelpChapter {
    QString title;
    QString symbol; // the icon's symbol name
    QString text;   // plain text, paragraphs separated by a blank line

    bool operator==(const HelpChapter&) const = default;
};

// The help's fixed chapters, kept apart from the help window so that the
// self-test reads the very texts the window shows, without a display.
class TLHelpView {
public:
    // The eleven chapters in order, made once on first use; the maker lines
    // end in the website's full address.
    static const QList<HelpChapter>& chapters();
};
