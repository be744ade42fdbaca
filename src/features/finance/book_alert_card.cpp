/*
 * Builds the shared pieces of the book screens: the alert strip and its cards, the loading, error
 * and empty message views, and the frames, bodies, pages, hero banners and filter combos that hold
 * them. A screen that uses a ReportScaffold gets its frame from newBookFrame, adds its error view
 * through newBookErrorView and switches states with showBookState. A screen without a scaffold
 * stacks its own loading view, error view and content with addBookBody and switches them with
 * BookBody::show. In both paths loading wins over an error, and an error wins over the content.
 */
#include "features/finance/book_alert_card.h"

#include "core/base/app_error.h"
#include "features/finance/book_export_button.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/accessibility.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

// The flow spaces cards 10 pixels apart both ways, with no outer margin. oneLine stays false until
// the caller sets it, and the host stays visible until the first fill.
BookAlertStrip newBookAlertStrip(QWidget *parent)
{
    BookAlertStrip strip;
    strip.host = new QWidget(parent);
    strip.host->setObjectName(QStringLiteral("smartAlerts"));
    strip.flow = new FlowLayout(strip.host, 10, 10);
    strip.flow->setContentsMargins(0, 0, 0, 0);
    return strip;
}

void BookAlertStrip::fill(const QList<BookAlert> &alerts) const
{
    // Items are taken from the front until the layout is empty, and each one's widget goes through
    // Accessibility::retire before the layout item is deleted.
    while (QLayoutItem *item = flow->takeAt(0)) {
        Accessibility::retire(item->widget());
        delete item;
    }
    // Each card is a child of host and takes the strip's current oneLine.
    for (const BookAlert &a : alerts)
        flow->addWidget(new BookAlertCard(a, host, oneLine));
    // An empty list hides the whole strip, so no blank gap is left above the book.
    host->setVisible(!alerts.isEmpty());
}

QWidget *newBookLoadingView(const QString &objectName, QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(objectName);
    auto *ringBox = new QVBoxLayout(view);
    ringBox->addWidget(new ProgressRing(36, AppColors::color(AppColors::focus), view), 0, Qt::AlignCenter);
    return view;
}

BookFrame newBookFrame(QWidget *screen, const QString &objectName, const QString &title, const QString &loadingName)
{
    screen->setObjectName(objectName);
    ThemeRole::set(screen, QStringLiteral("canvas"));
    screen->setAttribute(Qt::WA_StyledBackground);
    BookFrame frame;
    frame.column = new QVBoxLayout(screen);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(0);
    // The loading view is made without a parent and handed straight to the scaffold as its
    // first-load view.
    frame.loading = newBookLoadingView(loadingName, nullptr);
    frame.scaffold = new ReportScaffold(frame.loading, {}, screen);
    frame.bar = new AppBar(title, true, screen);
    frame.scaffold->setAppBar(frame.bar);
    // Stretch 1 gives the scaffold all spare height, so anything the screen adds to the column
    // later sits below it.
    frame.column->addWidget(frame.scaffold, 1);
    return frame;
}

BookStateView *newBookErrorView(ReportScaffold *scaffold, const std::function<void()> &reload)
{
    // The full (not compact) form, with an empty message until showBookState sets the error text.
    auto *view = new BookStateView(QString(), false, scaffold);
    scaffold->stateStack()->addView(view);
    // The scaffold is the connection's context, so reload stops being called once the scaffold is
    // destroyed.
    QObject::connect(view, &BookStateView::reload, scaffold, reload);
    return view;
}

// Checks loading first, then error. For example, loading true with an error set shows the loading
// view and returns false; loading false with no error shows the content and returns true.
bool showBookState(ReportScaffold *scaffold, BookStateView *errorView, bool loading,
                   const std::optional<QString> &error)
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

QStringList BookAlertStrip::titles() const
{
    QStringList out;
    // Collects the titles of every BookAlertCard found among host's children.
    for (const BookAlertCard *c : host->findChildren<BookAlertCard *>())
        out << c->alert().title;
    return out;
}

BookAlertCard::BookAlertCard(const BookAlert &alert, QWidget *parent, bool oneLine)
    : QFrame(parent),
      m_alert(alert)
{
    setObjectName(alert.title);
    setAccessibleName(alert.title);
    setAccessibleDescription(alert.message);
    // On one line as wide as its texts: never cut to a narrower card.
    if (!oneLine) {
        setMinimumWidth(240);
        setMaximumWidth(360);
    }
    ThemeRole::set(this, QStringLiteral("card"));
    ThemeRole::setTone(this, alert.tone);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(oneLine ? QMargins(10, 4, 12, 4) : QMargins(12, 10, 12, 10));
    row->setSpacing(oneLine ? 8 : 10);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(Icons::pixmap(alert.icon, oneLine ? 18 : 22, AppColors::of(alert.tone), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, oneLine ? Qt::AlignVCenter : Qt::AlignTop);
    // On one line, the title and message sit side by side in a horizontal layout; otherwise the
    // message is stacked under the title.
    QBoxLayout *col = oneLine ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    col->setSpacing(oneLine ? 8 : 2);
    auto *title = new PlainLabel(alert.title, this);
    ThemeRole::set(title, QStringLiteral("strong"));
    ThemeRole::setTone(title, alert.tone);
    auto *message = new PlainLabel(alert.message, this);
    message->setWordWrap(!oneLine);
    // On one line the message is a small note after the title, so the card stays short.
    ThemeRole::set(message, oneLine ? QStringLiteral("note") : QStringLiteral("body"));
    ThemeRole::setTone(message, oneLine ? Tone::None : Tone::Muted);
    col->addWidget(title);
    col->addWidget(message);
    // Stretch 1 lets the text take all the width left beside the icon.
    row->addLayout(col, 1);
}

BookStateView::BookStateView(const QString &message, bool compact, QWidget *parent)
    : QWidget(parent)
{
    // The compact form uses 20-pixel margins and a 34-pixel icon; the full form uses 28 and 48.
    const int margin = compact ? 20 : 28;
    const int iconSize = compact ? 34 : 48;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(margin, margin, margin, margin);
    col->setSpacing(10);
    // An empty list says so where its first row would be, under the header however tall the
    // page under it; a failed first load has the page to itself and stands in its middle.
    if (!compact)
        col->addStretch(1);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("menu_book"), iconSize, AppColors::color(AppColors::mutedInk),
                                  devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    m_text = new PlainLabel(this);
    m_text->setObjectName(QStringLiteral("bookStateMessage"));
    m_text->setAccessibleDescription(tr("message"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    ThemeRole::set(m_text, QStringLiteral("body"));
    ThemeRole::setTone(m_text, Tone::Muted);
    col->addWidget(m_text);
    auto *reload = new QPushButton(Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accentInk), 18),
                                   tr("Reload"), this);
    reload->setObjectName(QStringLiteral("Reload"));
    reload->setAccessibleName(tr("Reload"));
    reload->setCursor(Qt::PointingHandCursor);
    // Connects signal to signal, so a click on the button is re-emitted as this view's reload().
    connect(reload, &QPushButton::clicked, this, &BookStateView::reload);
    col->addWidget(reload, 0, Qt::AlignHCenter);
    // Both forms end with this stretch. With the top stretch the full view is centred; without it,
    // the compact view's content rises to the top.
    col->addStretch(1);
    m_reload = reload;
    // Called last because the message label has to exist before setMessage can use it.
    setMessage(message);
}

void BookStateView::setMessage(const QString &message)
{
    m_text->setText(message);
}

QString BookStateView::text() const
{
    return m_text->text();
}

void addBookRefresh(AppBar *bar, QWidget *screen, const std::function<void()> &reload)
{
    // The button and the shortcut both use screen as their context, so neither calls reload after
    // the screen is gone.
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), QObject::tr("Refresh"));
    QObject::connect(refresh, &QToolButton::clicked, screen, reload);
    // QKeySequence::Refresh is the platform's standard refresh key, so the shortcut follows the
    // platform rather than a fixed key.
    auto *reloadKey = new QShortcut(QKeySequence::Refresh, screen);
    QObject::connect(reloadKey, &QShortcut::activated, screen, reload);
}

// Uses the same order as showBookState (loading, then error, then content), but switches this
// body's own stack instead of a scaffold.
void BookBody::show(bool isLoading, const std::optional<QString> &loadError) const
{
    if (isLoading) {
        stack->setCurrentWidget(loading);
    } else if (loadError) {
        error->setMessage(*loadError);
        stack->setCurrentWidget(error);
    } else {
        stack->setCurrentWidget(content);
    }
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
    // buildContent runs after the loading and error views exist. Adding its widget to the stack
    // places it in host.
    body.content = buildContent();
    body.stack->addWidget(body.loading);
    body.stack->addWidget(body.error);
    body.stack->addWidget(body.content);
    // Stretch 1 gives the body all spare height under whatever is already in col.
    col->addWidget(host, 1);
    return body;
}

BookBody addBookBody(QBoxLayout *col, AppBar *bar, QWidget *screen, const QString &loadingName,
                     const std::function<QWidget *()> &buildContent, const std::function<void()> &reload,
                     const std::function<void(const QString &)> &exportAs)
{
    // The export menu is added before addBookRefresh, so Refresh ends up last on the bar. The bar
    // goes into col before the body, so it sits above it.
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
    // The scroll area and page are made without parents, and the page is not put into the scroll
    // area here.
    out.scroll = new QScrollArea;
    out.scroll->setObjectName(scrollName);
    out.scroll->setFrameShape(QFrame::NoFrame);
    out.scroll->setWidgetResizable(true);
    // Together these make the page follow the viewport's width, so content wraps instead of
    // scrolling sideways.
    out.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.page = new QWidget;
    out.page->setObjectName(pageName);
    ThemeRole::set(out.page, QStringLiteral("canvas"));
    out.column = new QVBoxLayout(out.page);
    out.column->setContentsMargins(14, 14, 14, 24);
    out.column->setSpacing(12);
    return out;
}

QComboBox *newBookCombo(const QString &name, int width)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    // The one name serves as both the object name and the accessible name.
    box->setAccessibleName(name);
    box->setFixedWidth(width);
    return box;
}

void snackBookPageFailure(QWidget *screen, const QString &text)
{
    SnackBar::show(screen, text, SnackBar::Error);
}

BookHero newBookHero(const QString &name, QWidget *parent, int spacing)
{
    BookHero out;
    out.frame = new QFrame(parent);
    out.frame->setObjectName(name);
    ThemeRole::set(out.frame, QStringLiteral("hero"));
    ThemeRole::setTone(out.frame, ThemeRole::Tone::Deep);
    out.column = new QVBoxLayout(out.frame);
    out.column->setContentsMargins(16, 16, 16, 16);
    // A negative spacing keeps the layout's default spacing.
    if (spacing >= 0)
        out.column->setSpacing(spacing);
    return out;
}

QFrame *newBookHeroStat(QWidget *hero, const QString &name, const QString &nameColor, int, int width,
                        QList<QLabel *> &values)
{
    // The pixel size is ignored. The name is forwarded with Tone::None, and the assert requires
    // nameColor to be empty.
    Q_ASSERT(nameColor.isEmpty());
    return newBookHeroStat(hero, name, ThemeRole::Tone::None, width, values);
}

QFrame *newBookHeroStat(QWidget *hero, const QString &name, ThemeRole::Tone nameTone, int width,
                        QList<QLabel *> &values)
{
    auto *box = new QFrame(hero);
    box->setObjectName(QStringLiteral("heroStat"));
    // A width of 0 or less leaves the tile free to take whatever width its layout gives.
    if (width > 0)
        box->setFixedWidth(width);
    ThemeRole::set(box, QStringLiteral("heroStat"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(12, 8, 12, 8);
    auto *caption = new PlainLabel(name, box);
    ThemeRole::set(caption, QStringLiteral("heroCaption"));
    ThemeRole::setTone(caption, nameTone);
    v->addWidget(caption);
    auto *value = new PlainLabel(box);
    // Strong, not the figure role: a lakh-sized amount stays whole on the narrowest tile.
    ThemeRole::set(value, QStringLiteral("strong"));
    value->setAccessibleDescription(name);
    v->addWidget(value);
    // Each new value label is appended in creation order, so the caller can fill the figures by
    // position later.
    values << value;
    return box;
}

BookStateView *newBookEmptyView(ReportScaffold *scaffold, const QString &message, const std::function<void()> &reload)
{
    // The compact form, set as the scaffold's empty view rather than added to its state stack the
    // way the error view is.
    auto *empty = new BookStateView(message, true, scaffold);
    QObject::connect(empty, &BookStateView::reload, scaffold, reload);
    scaffold->setEmptyView(empty);
    return empty;
}
