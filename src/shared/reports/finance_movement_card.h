#pragma once

#include "core/reports/finance_movement.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

// Paints movement cards with a QPainter, so that a list delegate draws thousands of rows without
// a widget each. The card fills the rect's width; its height (a gap below it included) comes
// from heightFor for the same width and font.
//
//     FinanceMovementCardPainter::paint(painter, option.rect, movement, option.font, {.chevron = true});
struct FinanceMovementPaintState
{
    bool chevron = false; // a tap action exists (or showChevron): the chevron is drawn
    bool hovered = false;
    bool focused = false;
};

class FinanceMovementCardPainter
{
public:
    using State = FinanceMovementPaintState;

    static constexpr int kGap = 8; // below every card, before the next

    static int heightFor(const FinanceMovement &movement, int width, const QFont &font);
    static void paint(QPainter &painter, const QRect &rect, const FinanceMovement &movement, const QFont &font,
                      State state = {});
};

// One card as a widget, for a single movement outside a list. A tap (click, Enter or Space)
// runs onTap when given; without one the card does nothing.
class FinanceMovementCard : public QWidget
{
    Q_OBJECT
public:
    explicit FinanceMovementCard(FinanceMovement movement, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const FinanceMovement &movement() const { return m_movement; }
    bool isTappable() const { return bool(m_onTap); }
    bool showsChevron() const { return m_movement.showChevron || isTappable(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateAccessibility();

    FinanceMovement m_movement;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

// Draws the rows of any list model as movement cards; rowAt reads a row's movement.
class FinanceMovementDelegate : public QStyledItemDelegate
{
public:
    using RowReader = std::function<FinanceMovement(const QModelIndex &)>;

    // tappable: the rows react to a click (the view's clicked signal), so each shows the chevron.
    FinanceMovementDelegate(RowReader rowAt, bool tappable, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    RowReader m_rowAt;
    bool m_tappable;
};
