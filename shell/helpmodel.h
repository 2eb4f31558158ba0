#pragma once

#include <QAbstractListModel>
#include <QQuickTextDocument>
#include <QtQmlIntegration>

// The state of one help view: the chapter list and the chapter shown.
// Each view makes its own, starting at the page the help window was last
// shown at, so a help sheet opened later starts where that window did.
class HelpModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY topicChanged)
    Q_PROPERTY(QString text READ text NOTIFY topicChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY topicChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY topicChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SymbolRole };

    explicit HelpModel(QObject* parent = nullptr);

    // The chapter at which the next help view starts.
    static int startPage();
    static void setStartPage(int page);
    // Puts `points` of extra space between the lines of a shown text.
    Q_INVOKABLE static void spaceLines(QQuickTextDocument* document, double points);

    int topic() const { return m_topic; }
    // A position outside the list (a list that lost its selection sends -1)
    // shows the first chapter.
    void setTopic(int topic);
    // The chapter's title in capitals.
    QString heading() const;
    QString text() const;
    bool canGoBack() const { return m_topic > 0; }
    bool canGoNext() const { return m_topic < rowCount() - 1; }
    Q_INVOKABLE void back();
    Q_INVOKABLE void next();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void topicChanged();

private:
    int m_topic = 0;
};
