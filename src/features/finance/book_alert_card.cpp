#include "features/finance/book_alert_card.h"

#include "core/base/app_error.h"
#include "features/finance/book_export_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/button_style.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString rgba(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

void fillBookAlerts(FlowLayout *flow, QWidget *host, const QList<BookAlert> &alerts)
{
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const BookAlert &a : alerts)
        flow->addWidget(new BookAlertCard(a, host));
    host->setVisible(!alerts.isEmpty());
}

QWidget *newBookLoadingView(const QString &objectName, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(objectName);
    auto *ringBox = new QVBoxLayout(view);
    ringBox->addWidget(new ProgressRing(36, QColor(0x19, 0xA7, 0xFF), view), 0, Qt::AlignCenter);
    return view;
}

BookStateView *newBookErrorView(ReportScaffold *scaffold, const std::function<void()> &reload)
{
    auto *view = new BookStateView(QString(), false, scaffold);
    scaffold->stateStack()->addView(view);
    QObject::connect(view, &BookStateView::reload, scaffold, reload);
    return view;
}

bool showBookState(ReportScaffold *scaffold, BookStateView *errorView, bool loading, const std::optional<QString> &error)
{
    ReportStateStack *states = scaffold->stateStack();
    if (loading) {
        states->showLoading();
        return false;
    }
    if (error) {
        errorView->setMessage(*error);
        states->showView(errorView);
        return false;
    }
    states->showContent();
    return true;
}

QStringList bookAlertTitles(const QWidget *host)
{
    QStringList out;
    for (const BookAlertCard *c : host->findChildren<BookAlertCard *>())
        out << c->alert().title;
    return out;
}

BookAlertCard::BookAlertCard(const BookAlert &alert, QWidget *parent) : QWidget(parent), m_alert(alert)
{
    setObjectName(alert.title);
    setAccessibleName(alert.title);
    setAccessibleDescription(alert.message);
    setMinimumWidth(240);
    setMaximumWidth(360);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("BookAlertCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(rgba(alert.color, 0.08), rgba(alert.color, 0.24)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(Icons::pixmap(alert.icon, 22, alert.color, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    auto *title = new PlainLabel(alert.title, this);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 800; font-size: 14px; background: transparent; border: none;")
                             .arg(alert.color.name()));
    auto *message = new PlainLabel(alert.message, this);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12pt; background: transparent; border: none;"));
    col->addWidget(title);
    col->addWidget(message);
    row->addLayout(col, 1);
}

BookStateView::BookStateView(const QString &message, bool compact, QWidget *parent) : QWidget(parent)
{
    const int margin = compact ? 20 : 28;
    const int iconSize = compact ? 34 : 48;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(margin, margin, margin, margin);
    col->setSpacing(10);
    col->addStretch(1);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("menu_book"), iconSize, QColor(0x6B, 0x72, 0x80), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    m_text = new PlainLabel(this);
    m_text->setObjectName(QStringLiteral("bookStateMessage"));
    m_text->setAccessibleDescription(tr("message"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px;"));
    col->addWidget(m_text);
    auto *reload = new QPushButton(Icons::icon(QStringLiteral("refresh"), Qt::white, 18), tr("Reload"), this);
    reload->setObjectName(QStringLiteral("Reload"));
    reload->setAccessibleName(tr("Reload"));
    reload->setCursor(Qt::PointingHandCursor);
    reload->setStyleSheet(ButtonStyle::filled(QStringLiteral("#19A7FF")));
    connect(reload, &QPushButton::clicked, this, &BookStateView::reload);
    col->addWidget(reload, 0, Qt::AlignHCenter);
    col->addStretch(1);
    m_reload = reload;
    setMessage(message);
}

void BookStateView::setMessage(const QString &message)
{
    m_text->setText(stripExceptionPrefix(message));
}

QString BookStateView::text() const
{
    return m_text->text();
}

void addBookRefresh(AppBar *bar, QWidget *screen, const std::function<void()> &reload)
{
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), QObject::tr("Refresh"));
    QObject::connect(refresh, &QToolButton::clicked, screen, reload);
    auto *reloadKey = new QShortcut(QKeySequence::Refresh, screen);
    QObject::connect(reloadKey, &QShortcut::activated, screen, reload);
}

BookBody addBookBody(QBoxLayout *col, QWidget *screen, const QString &loadingName,
                     const std::function<QWidget *()> &buildContent, const std::function<void()> &reload)
{
    auto *host = new QWidget(screen);
    BookBody body;
    body.stack = new QStackedLayout(host);
    body.loading = newBookLoadingView(loadingName, host);
    body.error = new BookStateView(QString(), false, host);
    QObject::connect(body.error, &BookStateView::reload, screen, reload);
    body.content = buildContent();
    body.stack->addWidget(body.loading);
    body.stack->addWidget(body.error);
    body.stack->addWidget(body.content);
    col->addWidget(host, 1);
    return body;
}

BookBody addBookBody(QBoxLayout *col, AppBar *bar, QWidget *screen, const QString &loadingName,
                     const std::function<QWidget *()> &buildContent, const std::function<void()> &reload,
                     const std::function<void(const QString &)> &exportAs)
{
    ExportMenuButton *menu = newBookExportButton();
    QObject::connect(menu, &ExportMenuButton::triggered, screen, exportAs);
    bar->addWidget(menu);
    addBookRefresh(bar, screen, reload);
    col->addWidget(bar);
    BookBody body = addBookBody(col, screen, loadingName, buildContent, reload);
    body.exportMenu = menu;
    return body;
}

BookPage newBookPage(const QString &scrollName, const QString &pageName)
{
    BookPage out;
    out.scroll = new QScrollArea;
    out.scroll->setObjectName(scrollName);
    out.scroll->setFrameShape(QFrame::NoFrame);
    out.scroll->setWidgetResizable(true);
    out.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.page = new QWidget;
    out.page->setObjectName(pageName);
    out.page->setStyleSheet(QStringLiteral("QWidget#%1 { background: #F4F7FB; }").arg(pageName));
    out.column = new QVBoxLayout(out.page);
    out.column->setContentsMargins(14, 14, 14, 24);
    out.column->setSpacing(12);
    return out;
}

QComboBox *newBookCombo(const QString &name, int width)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->setFixedWidth(width);
    return box;
}

void snackBookPageFailure(QWidget *screen, const QString &text)
{
    SnackBar::show(screen, stripExceptionPrefix(text), SnackBar::Error);
}

BookHero newBookHero(const QString &name, QWidget *parent)
{
    BookHero out;
    out.frame = new QFrame(parent);
    out.frame->setObjectName(name);
    out.frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #0B3B66; border-radius: 18px; }").arg(name));
    out.column = new QVBoxLayout(out.frame);
    out.column->setContentsMargins(16, 16, 16, 16);
    return out;
}
