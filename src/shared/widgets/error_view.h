#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A failed first load: the error text, centred, with an action button under it ("Retry" unless
// the screen names it otherwise, "Reload" on the book and report screens).
class ErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorView(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }
    // The button's label, object name and accessible name.
    void setActionText(const QString &text);

signals:
    void retry();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};
