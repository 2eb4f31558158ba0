/*
 * Serves the help chapters as a list model and keeps track of the chapter one view shows. A
 * process-wide start page seeds each new model. Titles, texts and symbols are read from
 * TLHelpView::chapters() on each call, and setTopic keeps the topic inside that list.
 */
#include "shell/helpmodel.h"

#include "texts/helpchapters.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Shared by every HelpModel in the process: TLHelpWindow::show sets it, and it is read when a
// model is made.
int s_startPage = 0;
}

HelpModel::HelpModel(QObject* parent) : QAbstractListModel(parent) {
    // m_topic starts at 0, so a start page of 0, or one out of range, leaves the model on the
    // first chapter.
    setTopic(s_startPage);
}

int HelpModel::startPage() {
    return s_startPage;
}

void HelpModel::setStartPage(int page) {
    s_startPage = page;
}

void HelpModel::spaceLines(QQuickTextDocument* document, double points) {
    if (!document || !document->textDocument()) return;
    QTextDocument* text = document->textDocument();
    // Changing the format tells the text view that its text changed, which
    // brings it back here: leave a document that is spaced already.
    const QTextBlockFormat first = text->begin().blockFormat();
    // Only the first block is checked, because the merge below gives every block the same line
    // height.
    if (first.lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
        qFuzzyCompare(first.lineHeight(), points))
        return;
    QTextCursor cursor(text);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(points, QTextBlockFormat::LineDistanceHeight);
    // mergeBlockFormat changes only the line height and keeps each block's other settings.
    cursor.mergeBlockFormat(format);
}

void HelpModel::setTopic(int topic) {
    // With five chapters, both -1 and 7 become 0. The bound is rowCount(), so an empty chapter
    // list turns every topic into 0.
    if (topic < 0 || topic >= rowCount()) topic = 0;
    if (topic == m_topic) return;
    m_topic = topic;
    Q_EMIT topicChanged();
}

QString HelpModel::heading() const {
    return TLHelpView::chapters().value(m_topic).title.toUpper();
}

QString HelpModel::text() const {
    return TLHelpView::chapters().value(m_topic).text;
}

void HelpModel::back() {
    if (canGoBack()) setTopic(m_topic - 1);
}

void HelpModel::next() {
    if (canGoNext()) setTopic(m_topic + 1);
}

int HelpModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(TLHelpView::chapters().size());
}

QVariant HelpModel::data(const QModelIndex& index, int role) const {
    // The check rejects invalid indexes, indexes of another model and those with a parent; it also
    // bounds the row by rowCount(), so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HelpChapter& chapter = TLHelpView::chapters().at(index.row());
    switch (role) {
    // Display and title roles return the same text, so plain views and QML delegates that use
    // `title` agree.
    case Qt::DisplayRole:
    case TitleRole:
        return chapter.title;
    case SymbolRole:
        return chapter.symbol;
    }
    return {};
}

QHash<int, QByteArray> HelpModel::roleNames() const {
    return {{TitleRole, "title"}, {SymbolRole, "symbol"}};
}
