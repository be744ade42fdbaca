#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

// Stands in for a screen that is not built yet: a page with a top bar that names the place and
// its location, the values the route hands it, and a button for each place it can open.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    struct Action
    {
        QString label;
        std::function<void()> run;
    };

    PlaceholderPage(const QString &title, const QString &location, const QStringList &values = {},
                    const QList<Action> &actions = {}, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString location() const { return m_location; }
    QStringList values() const { return m_values; }

private:
    QString m_title;
    QString m_location;
    QStringList m_values;
};
