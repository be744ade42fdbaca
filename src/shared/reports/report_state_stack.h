#pragma once

#include <QWidget>
#include <optional>

class ErrorView;
class QStackedLayout;

// The body of a report screen: the screen's loading view during a first load, an error view
// with an action button ("Retry" unless named otherwise) when it failed, else the report itself.
//
//   m_body = new ReportStateStack(new BrandedLoader(...), tr("Retry"), this);
//   m_content = new QWidget(m_body);   // built ...
//   m_body->setContent(m_content);
//   connect(m_body, &ReportStateStack::retry, ...);
//   if (!m_body->showState(s.isLoading(), s.error())) return;
class ReportStateStack : public QWidget
{
    Q_OBJECT
public:
    ReportStateStack(QWidget *loadingView, const QString &actionText, QWidget *parent = nullptr);

    // The report's own page, shown by showContent (set once, after the loading and error views).
    void setContent(QWidget *content);

    QWidget *loadingView() const { return m_loadingView; }
    ErrorView *errorView() const { return m_errorView; }
    QWidget *content() const { return m_content; }
    QWidget *current() const;

    // A view of the screen's own (an error view drawn in the screen's style), shown by showView.
    void addView(QWidget *view);
    void showView(QWidget *view);

    void showLoading();
    void showError(const QString &text);
    void showContent();
    // The loading view while loading, else the error's text when there is one, else the
    // content; true when the content is shown.
    bool showState(bool loading, const std::optional<QString> &error);

signals:
    void retry();

private:
    QStackedLayout *m_stack;
    QWidget *m_loadingView;
    ErrorView *m_errorView;
    QWidget *m_content = nullptr;
};
