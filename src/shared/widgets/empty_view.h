#pragma once

#include "core/theme/app_theme.h"
#include <QWidget>

class QLabel;

// A data screen whose load returned nothing: an icon and a fixed message, centred.
class EmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyView(const QString &text, const QString &iconName = QStringLiteral("inbox"),
                       const QColor &iconColor = AppColors::color(AppColors::hint), QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_text;
};
