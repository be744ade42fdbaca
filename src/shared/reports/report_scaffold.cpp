#include "shared/reports/report_scaffold.h"

#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"

#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

ReportScaffold::ReportScaffold(QWidget *loadingView, const QString &actionText, QWidget *parent)
    : QWidget(parent),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("reportScaffold"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_states = new ReportStateStack(loadingView, actionText.isEmpty() ? tr("Retry") : actionText, this);
    m_states->setObjectName(QStringLiteral("reportBody"));
    // The state stack's page for the report is a plain holder, as on every screen before.
    auto *content = new QWidget(m_states);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_page = new ReportScrollPage(content);
    contentColumn->addWidget(m_page);
    m_bodyHost = new QWidget(m_page);
    m_bodyColumn = new QVBoxLayout(m_bodyHost);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    m_bodyStack = new QStackedLayout;
    m_bodyColumn->addLayout(m_bodyStack, 1);
    m_page->setBody(m_bodyHost);
    m_states->setContent(content);
    m_column->addWidget(m_states, 1);

    connect(m_states, &ReportStateStack::retry, this, &ReportScaffold::reloadRequested);
    // Only the screen in sight answers: a screen kept under a page pushed over it is hidden, and a
    // hidden widget's shortcut does not fire.
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, this, &ReportScaffold::reloadRequested);
}

ReportScaffold::~ReportScaffold() = default;

void ReportScaffold::setAppBar(AppBar *bar)
{
    m_appBar = bar;
    bar->setParent(this);
    m_column->insertWidget(0, bar);
}

void ReportScaffold::setExportMenu(ExportMenuButton *menu)
{
    m_exportMenu = menu;
    if (m_appBar)
        m_appBar->addWidget(menu);
}

ExportMenuButton *ReportScaffold::offerExports(const ReportExports &exports)
{
    ExportMenuButton *menu = exports.button(m_appBar);
    connect(menu, &ExportMenuButton::triggered, this, &ReportScaffold::exportRequested);
    setExportMenu(menu);
    return menu;
}

void ReportScaffold::setHeader(QWidget *header)
{
    m_page->setHeader(header);
    header->raise();
}

QWidget *ReportScaffold::header() const
{
    return m_page->header();
}

void ReportScaffold::setTabBar(QWidget *tabBar)
{
    // At the top of the body, which the page moves up to its own top as the header goes.
    m_tabBar = tabBar;
    tabBar->setParent(m_bodyHost);
    m_bodyColumn->insertWidget(0, tabBar);
}

void ReportScaffold::setList(ReportListView *list)
{
    setBody(list, list);
}

void ReportScaffold::setBody(QWidget *body, ReportListView *list)
{
    m_body = body;
    body->setParent(m_bodyHost);
    m_bodyStack->insertWidget(0, body);
    m_bodyStack->setCurrentWidget(body);
    if (!list)
        return;
    m_list = list;
    chain(list);
    // A reload read from the list's top shows the header too, so the first page is not "near
    // the end" of a page scrolled down for the old rows.
    connect(list, &ReportListView::restarted, this, &ReportScaffold::scrollToTop);
    connect(list, &ReportListView::refreshRequested, this, &ReportScaffold::reloadRequested);
}

void ReportScaffold::setBodyMargins(const QMargins &margins, int spacing)
{
    m_bodyColumn->setContentsMargins(margins);
    m_bodyColumn->setSpacing(spacing);
}

void ReportScaffold::chain(QAbstractScrollArea *area)
{
    m_page->chain(area);
}

void ReportScaffold::setEmptyView(QWidget *empty)
{
    m_empty = empty;
    empty->setParent(m_bodyHost);
    m_bodyStack->addWidget(empty);
    if (m_body)
        m_bodyStack->setCurrentWidget(m_body);
}

void ReportScaffold::setEmpty(bool empty)
{
    QWidget *shown = empty && m_empty ? m_empty.data() : m_body.data();
    if (shown)
        m_bodyStack->setCurrentWidget(shown);
}

bool ReportScaffold::isEmpty() const
{
    return m_empty && m_bodyStack->currentWidget() == m_empty;
}

bool ReportScaffold::showState(bool loading, const std::optional<QString> &error)
{
    return m_states->showState(loading, error);
}

void ReportScaffold::scrollToTop()
{
    m_page->scrollToTop();
}
