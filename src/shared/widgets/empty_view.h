#pragma once

#include <QWidget>

class QLabel;

// A data screen whose load returned nothing: an icon and a fixed message, centred.
class EmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyView(const QString &text, const QString &iconName = QStringLiteral("inbox"),
                       const QColor &iconColor = QColor(0x94, 0xA3, 0xB8), QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_text;
};
