#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class ExportMenuButton;
class QAbstractScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ReportListView;
class ReportScrollPage;
class ReportStateStack;
struct ReportExports;

// The frame every report screen shares, top to bottom: the app bar (with the export menu at its
// end); then, under the loading and error views of a first load, a scrolling page whose header
// (hero, filters, alerts) scrolls away over the report's list. A tab bar, where there is one, sits
// under the header and stays pinned at the top once the header has gone. The list (or a body
// holding it) has an empty view in its place while the report has no rows.
//
// F5, the error view's button and the list's pull past its top all raise reloadRequested; a
// reload the list's model announces puts the list and the page back at their top.
//
//     auto *scaffold = new ReportScaffold(new BrandedLoader(...), tr("Retry"), this);
//     scaffold->setAppBar(appBar);
//     scaffold->setExportMenu(menu);
//     scaffold->setHeader(header);
//     scaffold->setList(list);
//     scaffold->setEmptyView(new EmptyView(...));
//     connect(scaffold, &ReportScaffold::reloadRequested, state, [state] { state->load(); });
//     // on every change of the state:
//     if (scaffold->showState(s.isLoading(), s.error())) scaffold->setEmpty(s.rows().isEmpty());
class ReportScaffold : public QWidget
{
    Q_OBJECT
public:
    // loadingView: what a first load shows; actionText: the error view's button ("Retry" when
    // empty). Both are owned by the scaffold from then on.
    explicit ReportScaffold(QWidget *loadingView, const QString &actionText = {}, QWidget *parent = nullptr);
    ~ReportScaffold() override;

    // The bar above everything; set once.
    void setAppBar(AppBar *bar);
    AppBar *appBar() const { return m_appBar; }
    // The report's export menu, placed at the end of the app bar (set the app bar first).
    void setExportMenu(ExportMenuButton *menu);
    // The standard exports the report declares, as its export menu; a chosen entry raises
    // exportRequested with its kind.
    ExportMenuButton *offerExports(const ReportExports &exports);
    ExportMenuButton *exportMenu() const { return m_exportMenu; }

    // What scrolls away above the list: hero, filters, alerts.
    void setHeader(QWidget *header);
    QWidget *header() const;
    // A bar under the header that stays at the top of the page once the header has scrolled away.
    void setTabBar(QWidget *tabBar);
    QWidget *tabBar() const { return m_tabBar; }

    // The report's list as the whole body.
    void setList(ReportListView *list);
    // A body of more than the list (a table heading, a footer, the pages of tabs); list: the
    // paged list inside it, if any.
    void setBody(QWidget *body, ReportListView *list = nullptr);
    QWidget *body() const { return m_body; }
    // Space around the tab bar and the body (none unless set), and between the two.
    void setBodyMargins(const QMargins &margins, int spacing = 0);
    ReportListView *list() const { return m_list; }
    // One more scrolling area of the body (another tab's page, a second layout of the list): the
    // wheel over it moves the header first, as over the list.
    void chain(QAbstractScrollArea *area);

    // Shown in place of the body while the report has no rows.
    void setEmptyView(QWidget *empty);
    QWidget *emptyView() const { return m_empty; }
    void setEmpty(bool empty);
    bool isEmpty() const;

    // The loading view while loading, else the error (with its button) when there is one, else the
    // page; true when the page is shown.
    bool showState(bool loading, const std::optional<QString> &error);
    ReportStateStack *stateStack() const { return m_states; }
    ReportScrollPage *page() const { return m_page; }
    // Header shown and every chained area at its top.
    void scrollToTop();

signals:
    // F5, the error view's button, or the list pulled past its top.
    void reloadRequested();
    // An entry of the offered export menu: "print", "pdf", "csv" (or the CSV's own value), "share".
    void exportRequested(const QString &kind);

private:
    QVBoxLayout *m_column;
    ReportStateStack *m_states;
    ReportScrollPage *m_page;
    QWidget *m_bodyHost;
    QVBoxLayout *m_bodyColumn;
    QStackedLayout *m_bodyStack;
    AppBar *m_appBar = nullptr;
    ExportMenuButton *m_exportMenu = nullptr;
    QWidget *m_tabBar = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_empty;
    QPointer<ReportListView> m_list;
};
