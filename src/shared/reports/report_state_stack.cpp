/*
 * Keeps the loading view, the error view and the report's content as pages of one stacked layout
 * and shows one at a time. The loading and error views are added in the constructor, the content
 * by setContent and extra views by addView; each show call only switches the current page.
 */
#include "shared/reports/report_state_stack.h"

#include "shared/widgets/error_view.h"

#include <QStackedLayout>

ReportStateStack::ReportStateStack(QWidget *loadingView, const QString &actionText, QWidget *parent)
    : QWidget(parent),
      m_stack(new QStackedLayout(this)),
      m_loadingView(loadingView),
      m_errorView(new ErrorView({}, this))
{
    m_errorView->setActionText(actionText);
    m_stack->addWidget(m_loadingView);
    m_stack->addWidget(m_errorView);
    // The error view's action button is passed on as this widget's retry signal.
    connect(m_errorView, &ErrorView::retry, this, &ReportStateStack::retry);
}

void ReportStateStack::setContent(QWidget *content)
{
    m_content = content;
    m_stack->addWidget(content);
}

QWidget *ReportStateStack::current() const
{
    return m_stack->currentWidget();
}

void ReportStateStack::addView(QWidget *view)
{
    m_stack->addWidget(view);
}

void ReportStateStack::showView(QWidget *view)
{
    m_stack->setCurrentWidget(view);
}

void ReportStateStack::showLoading()
{
    m_stack->setCurrentWidget(m_loadingView);
}

void ReportStateStack::showError(const QString &text)
{
    m_errorView->setText(text);
    m_stack->setCurrentWidget(m_errorView);
}

void ReportStateStack::showContent()
{
    m_stack->setCurrentWidget(m_content);
}

// Loading wins over an error: loading with an error set still shows the loading view.
bool ReportStateStack::showState(bool loading, const std::optional<QString> &error)
{
    if (loading) {
        showLoading();
        return false;
    }
    if (error) {
        showError(*error);
        return false;
    }
    showContent();
    return true;
}
