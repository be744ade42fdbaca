#pragma once

#include "core/theme/app_theme.h"
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The first-load view of a report: a tinted rounded square whose icon pulses (opacity 0.6 to 1.0
// and back, 1200 ms each way), a thin indeterminate bar 160 pixels wide and a line of text.
class BrandedLoader : public QWidget
{
    Q_OBJECT
public:
    explicit BrandedLoader(const QString &text = tr("Loading report…"),
                           const QString &iconName = QStringLiteral("receipt_long"),
                           const QColor &color = AppColors::color(AppColors::focus), QWidget *parent = nullptr);

    QString text() const { return m_text; }
    qreal pulse() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QString m_text;
    QString m_icon;
    QColor m_color;
    qreal m_opacity = 1.0;
    qreal m_bar = 0.0;
    QVariantAnimation *m_pulse;
    QVariantAnimation *m_slide;
};
