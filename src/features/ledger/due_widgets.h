#pragma once

#include "shared/widgets/theme_role.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QGridLayout;
class QLabel;
class QPainter;

// The parts the dues screen and its detail sheet share.
namespace dues {

// A figure card: its icon on a circle of a 12 % tint of its tone's colour, the title in grey, the
// value as a figure in the tone, and an optional second line. role names the value for screen
// readers ("receivable", "closing").
class MetricCard : public QFrame
{
    Q_OBJECT
public:
    MetricCard(const QString &title, const QString &iconName, ThemeRole::Tone tone, const QString &role,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value);
    void setSecondLine(const QString &text);
    void setTone(ThemeRole::Tone tone);

    QString title() const;
    QString value() const;
    QString secondLine() const;
    // The colour of the tone: the icon's and the figure's.
    QColor color() const;

private:
    void restyle();

    QString m_iconName;
    ThemeRole::Tone m_tone;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_second;
};

// Lays cards out in a grid whose number of columns follows its width.
class MetricGrid : public QWidget
{
public:
    using Columns = std::function<int(int width)>;

    MetricGrid(QList<QWidget *> cards, Columns columns, QWidget *parent = nullptr);
    int columnCount() const { return m_columnCount; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);

    QList<QWidget *> m_cards;
    Columns m_columns;
    QGridLayout *m_grid;
    int m_columnCount = 0;
};

// Pills ("label: value" on a light tint) painted in a row that wraps, for list rows.
struct PillLayout
{
    static constexpr int kSpacing = 6;

    static QFont font(const QFont &base);
    static int pillHeight(const QFont &base);
    // The height of the pills laid out in width.
    static int height(const QStringList &pills, const QFont &base, int width);
    // Paints them from the top left of rect; returns the height used.
    static int paint(QPainter &painter, const QRect &rect, const QStringList &pills, const QFont &base);
};

} // namespace dues
