#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A failed first load: the error text, centred, with a "Retry" button under it.
class ErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorView(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }

signals:
    void retry();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};
