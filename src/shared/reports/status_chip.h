#pragma once

#include "core/theme/app_theme.h"
#include <QColor>
#include <QWidget>

// A compact chip of a report header or filter bar: an optional icon and a bold label, both in
// one colour, on the same colour at low opacity. Its text is its accessible name; the role given
// ("filter", "status") is its accessible description.
class StatusChip : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb defaultColor = AppColors::accentDeep;

    explicit StatusChip(const QString &text, const QColor &color = QColor::fromRgba(defaultColor),
                        const QString &iconName = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setIconName(const QString &iconName);
    // The chip's fill: the colour at this opacity (0.12 unless set); 0 draws no fill.
    void setFillOpacity(qreal opacity);
    void setRole(const QString &role) { setAccessibleDescription(role); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
    QString m_icon;
    qreal m_fill = 0.12;
};
