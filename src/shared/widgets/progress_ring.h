/*
 * The diameter fixes both the widget's size and its size hint. m_angle holds the rotation the
 * animation last set, and m_spin is a child object of the widget.
 */
#pragma once

#include "core/theme/app_theme.h"
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small indeterminate progress ring. It spins only while it is visible.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 20, const QColor &color = AppColors::color(AppColors::focus),
                          QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_diameter;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation *m_spin;
};
