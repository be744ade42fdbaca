/*
 * Shows a company's branches as tappable cards with a detail panel for the selected one, beside
 * the list at 840 pixels or wider and below it otherwise, and opens an editor page to add or edit
 * a branch. The list screen rebuilds its whole body from BranchSettingsScreenState each time the
 * state reports a change, and a floating Add button sits over the page's bottom-right corner. The
 * editor builds one input per branch field, keyed in m_c, fills them from the branch and keeps a
 * snapshot of them to detect typed changes. On save it validates the fields, passes the result to
 * the saver that the list screen gave it, and pops itself with the result only once the branch is
 * stored.
 */
#include "features/pos/branch_settings_screen.h"

#include "core/theme/app_theme.h"
#include "nav/router.h"
#include "core/base/app_error.h"
#include "features/pos/settings_card.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/back_navigation.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/save_hold.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/theme_role.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// At or above this width, in pixels, the list and the detail stand side by side; below it they
// stack in one scrolling column.
constexpr int kSideBySideWidth = 840;
constexpr int kAddMargin = 20; // the floating button's distance from the page's corner

// Wraps content in a frameless scroll area that resizes the content to the viewport and never
// scrolls sideways, so rows are laid out to the visible width.
QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Makes a canvas-themed widget with a 16-pixel-margined vertical layout. The layout is handed back
// through the out-parameter because the return value is the widget itself.
QWidget *plainColumn(QVBoxLayout **layout, int spacing)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("branchColumn"));
    ThemeRole::set(w, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(spacing);
    *layout = col;
    return w;
}

// Joins prefix, number and postfix the way the bill number will read: "INV-", 42 and "/A" give
// "INV-42/A".
QString numbering(const QString &pre, qint64 number, const QString &post)
{
    return pre + QString::number(number) + post;
}

} // namespace

// ---- list screen ----

BranchSettingsScreen::BranchSettingsScreen(PosApi api, Session session,
                                           std::function<void(const BranchSettings &)> onBranchSettingsSaved,
                                           QWidget *parent)
    : QWidget(parent),
      m_state(new BranchSettingsScreenState(std::move(api), std::move(session), std::move(onBranchSettingsSaved), this))
{
    setObjectName(QStringLiteral("branchSettingsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Branch Settings"), true, this);
    // The back arrow (and Escape, which presses it) waits while a branch is on its way to the
    // server: the page shows what became of it, and the print session takes it.
    QObject::disconnect(bar->backButton(), &QToolButton::clicked, bar, nullptr);
    connect(bar->backButton(), &QToolButton::clicked, this, [this] {
        if (!m_state->isBusy())
            BackNavigation::goBack(this);
    });
    col->addWidget(bar);
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    // Index 0 of the stack is the loading view. rebuild returns to it while loading and adds each
    // new body after it.
    m_stack->addWidget(new LoadingView(holder));
    col->addWidget(holder, 1);

    // The Add button is a direct child of the screen and sits in no layout, so it floats over the
    // body. placeAddButton puts it in the corner, and it stays hidden until rebuild knows whether
    // the user may edit.
    m_add = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accentInk), 20),
                            QStringLiteral("Add Branch"), this);
    m_add->setObjectName(QStringLiteral("Add Branch"));
    m_add->setAccessibleName(QStringLiteral("Add Branch"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setMinimumHeight(48);
    ThemeRole::setTone(m_add, ThemeRole::Tone::Success);
    ThemeRole::setRadius(m_add, ThemeRole::Radius::Large);
    m_add->hide();
    // With no branch given, openEditor starts from the state's newBranch.
    connect(m_add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });

    // Every change of the state replaces the whole body; nothing is patched in place.
    connect(m_state, &BranchSettingsScreenState::changed, this, &BranchSettingsScreen::rebuild);
    connect(m_state, &BranchSettingsScreenState::message, this, [this](const QString &text, bool error) {
        SnackBar::show(this, text, error ? SnackBar::Error : SnackBar::Normal, 4000);
    });
    // Until the state reports a change, the stack shows the loading view at index 0.
    m_state->load();
}

void BranchSettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool side = width() >= kSideBySideWidth;
    // Crossing the width threshold rebuilds the body in the other arrangement, but only while a
    // list is shown. During loading or after an error only the flag is updated, since rebuild
    // recomputes it anyway.
    if (side != m_sideBySide && !m_state->isLoading() && !m_state->loadError()) {
        m_sideBySide = side;
        rebuild();
    }
    m_sideBySide = side;
    // The button sits in no layout, so it is placed again on every resize.
    placeAddButton();
}

// adjustSize comes first so the size matches the current icon and text. The button then sits
// kAddMargin from the right and bottom edges: a 140x48 button on a 1000x700 screen lands at (840,
// 632). raise keeps it above bodies added later.
void BranchSettingsScreen::placeAddButton()
{
    m_add->adjustSize();
    m_add->move(width() - m_add->width() - kAddMargin, height() - m_add->height() - kAddMargin);
    m_add->raise();
}

void BranchSettingsScreen::rebuild()
{
    // Recomputed here because rebuild also runs on state changes, not only from resizeEvent.
    m_sideBySide = width() >= kSideBySideWidth;
    if (m_body) {
        // It may be running the tap that caused this rebuild: it leaves the page now and goes later.
        m_stack->removeWidget(m_body);
        // Hidden and unparented so it leaves the screen at once; deleteLater frees it once control
        // returns to the event loop.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    const bool editor = m_state->canEdit();
    // While loading, the old body is already gone and m_body stays null, so the stack falls back
    // to the loading view.
    if (m_state->isLoading()) {
        m_stack->setCurrentIndex(0);
        m_add->hide();
        return;
    }
    if (m_state->loadError()) {
        auto *error = new ErrorView(*m_state->loadError(), this);
        // Retry reloads through the state, and the state's next change rebuilds the page.
        connect(error, &ErrorView::retry, m_state, [state = m_state] { state->load(); });
        m_body = error;
        m_add->hide();
    } else if (m_state->branches().isEmpty()) {
        m_body = new EmptyView(QStringLiteral("No branches found"), QStringLiteral("store"));
        m_add->setVisible(editor);
    } else {
        const std::optional<BranchSettings> selected = m_state->selected();
        // Wide arrangement: the list column keeps a fixed 340-pixel width, the detail column takes
        // the rest, and each scrolls on its own.
        if (m_sideBySide) {
            auto *row = new QWidget;
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(0);
            QVBoxLayout *listCol = nullptr;
            QWidget *listContent = plainColumn(&listCol, 0);
            keepClearOfAddButton(listCol);
            listCol->addWidget(branchList(listContent));
            listCol->addStretch(1);
            auto *listScroll = scrollArea(listContent, row);
            listScroll->setObjectName(QStringLiteral("branchListScroll"));
            listScroll->setFixedWidth(340);
            h->addWidget(listScroll);
            QVBoxLayout *detailCol = nullptr;
            QWidget *detailContent = plainColumn(&detailCol, 0);
            keepClearOfAddButton(detailCol);
            // With no selection, the detail column holds only its stretch.
            if (selected)
                detailCol->addWidget(branchDetail(*selected, detailContent));
            detailCol->addStretch(1);
            auto *detailScroll = scrollArea(detailContent, row);
            detailScroll->setObjectName(QStringLiteral("branchDetailScroll"));
            h->addWidget(detailScroll, 1);
            m_body = row;
        } else {
            QVBoxLayout *col = nullptr;
            QWidget *content = plainColumn(&col, 12);
            keepClearOfAddButton(col);
            col->addWidget(branchList(content));
            if (selected)
                col->addWidget(branchDetail(*selected, content));
            col->addStretch(1);
            auto *scroll = scrollArea(content, nullptr);
            scroll->setObjectName(QStringLiteral("branchPageScroll"));
            m_body = scroll;
        }
        m_add->setVisible(editor);
    }
    // Each new body is added after the loading view and made current. The previous body was
    // removed above, so the stack holds at most these two widgets.
    m_stack->addWidget(m_body);
    m_stack->setCurrentWidget(m_body);
    // While a save is in flight, the Add button stays visible but disabled; openEditor also
    // refuses at that time.
    m_add->setEnabled(!m_state->isBusy());
    placeAddButton();
}

void BranchSettingsScreen::keepClearOfAddButton(QVBoxLayout *column) const
{
    // Scrolled to its end, a column's last row (its edit button at the right) rises above the
    // floating button instead of ending under it.
    if (!m_state->canEdit())
        return;
    // The bottom margin becomes the button's height plus twice kAddMargin, unless it is already
    // larger: a 48-pixel button gives 48 + 40 = 88. The size hint is widened to minimumSize
    // because it may report less than the 48 set.
    QMargins margins = column->contentsMargins();
    margins.setBottom(
        std::max(margins.bottom(), m_add->sizeHint().expandedTo(m_add->minimumSize()).height() + 2 * kAddMargin));
    column->setContentsMargins(margins);
}

// Builds one tappable card per branch, in the state's order. The selected card is marked, and its
// store icon is drawn in the accent colour instead of the muted one.
QWidget *BranchSettingsScreen::branchList(QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("branchList"));
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const bool editor = m_state->canEdit();
    for (const BranchSettings &b : m_state->branches()) {
        const bool selected = b.id == m_state->selectedId();
        // An empty name shows as "Unnamed Branch" on the card, in its accessible name and in its
        // edit button's accessible name.
        const QString name = b.branchName.isEmpty() ? QStringLiteral("Unnamed Branch") : b.branchName;
        auto *card = new TapFrame(list);
        card->setObjectName(QStringLiteral("branch-%1").arg(b.id));
        card->setAccessibleName(name);
        ThemeRole::set(card, QStringLiteral("card"));
        ThemeRole::setSelected(card, selected);
        auto *h = new QHBoxLayout(card);
        h->setContentsMargins(12, 10, 8, 10);
        h->setSpacing(10);
        auto *icon = new PlainLabel(card);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("store"), 22,
                          selected ? AppColors::color(AppColors::accent) : AppColors::color(AppColors::mutedInk),
                          card->devicePixelRatioF()));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = ThemeRole::label(name, QStringLiteral("strong"), card);
        title->setObjectName(QStringLiteral("branchName"));
        texts->addWidget(title);
        if (!b.mobileNo.isEmpty())
            texts->addWidget(ThemeRole::label(b.mobileNo, QStringLiteral("note"), card));
        h->addLayout(texts, 1);
        if (editor) {
            auto *edit = new QToolButton(card);
            edit->setObjectName(QStringLiteral("Edit"));
            edit->setAccessibleName(QStringLiteral("Edit ") + name);
            edit->setToolTip(QStringLiteral("Edit"));
            edit->setIcon(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::success), 20));
            edit->setAutoRaise(true);
            // Disabled while a save is in flight, matching openEditor's refusal.
            edit->setEnabled(!m_state->isBusy());
            // Copied into the lambda by value, so the editor opens with this card's values even
            // after the state's list changes.
            const BranchSettings branch = b;
            connect(edit, &QToolButton::clicked, this, [this, branch] { openEditor(branch); });
            h->addWidget(edit);
        }
        const qint64 id = b.id;
        // The tap captures only the state and the id, not this screen, and passes the selection to
        // the state.
        card->setOnTap([state = m_state, id] { state->select(id); });
        col->addWidget(card);
    }
    return list;
}

// Builds a read-only summary of one branch in four cards. Every value is selectable text, and an
// empty value shows as "-".
QWidget *BranchSettingsScreen::branchDetail(const BranchSettings &b, QWidget *parent)
{
    auto *detail = new QWidget(parent);
    detail->setObjectName(QStringLiteral("branchDetail"));
    auto *col = new QVBoxLayout(detail);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Adds a titled card of label/value rows to col, and gives trailing, when present, to the card
    // as its trailing widget. Each value label carries its row's label text as its object name and
    // accessible description.
    auto section = [detail, col](const QString &title, const QList<QPair<QString, QString>> &rows,
                                 QWidget *trailing = nullptr) {
        auto *card = new SettingsCard(title, detail);
        if (trailing)
            card->setTrailing(trailing);
        for (const auto &[labelText, value] : rows) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            auto *l = ThemeRole::label(labelText, QStringLiteral("fieldLabel"), card);
            l->setFixedWidth(150);
            row->addWidget(l, 0, Qt::AlignTop);
            auto *v = ThemeRole::label(value.isEmpty() ? QStringLiteral("-") : value, QStringLiteral("strong"), card);
            v->setObjectName(labelText);
            v->setAccessibleDescription(labelText);
            v->setWordWrap(true);
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(v, 1);
            card->content()->addLayout(row);
        }
        col->addWidget(card);
    };

    // Editors get an Edit button on the BASIC card, disabled while busy; other users see a VIEW
    // ONLY caption in its place.
    QWidget *trailing = nullptr;
    if (m_state->canEdit()) {
        auto *edit = new QPushButton(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::accent), 18),
                                     QStringLiteral("Edit"), detail);
        edit->setObjectName(QStringLiteral("Edit"));
        edit->setAccessibleName(QStringLiteral("Edit"));
        edit->setFlat(true);
        edit->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(edit, QStringLiteral("text"));
        edit->setEnabled(!m_state->isBusy());
        connect(edit, &QPushButton::clicked, this, [this, b] { openEditor(b); });
        trailing = edit;
    } else {
        auto *caption = ThemeRole::label(QStringLiteral("VIEW ONLY"), QStringLiteral("overline"), detail);
        caption->setObjectName(QStringLiteral("viewOnly"));
        trailing = caption;
    }
    section(QStringLiteral("BASIC"),
            {{QStringLiteral("Branch Name"), b.branchName},
             {QStringLiteral("Mobile Number"), b.mobileNo},
             {QStringLiteral("Bank Show on Voucher"), b.bankName},
             {QStringLiteral("Voucher Colour"), b.voucherColor}},
            trailing);
    section(QStringLiteral("BILL HEADING / FOOTER"),
            {{QStringLiteral("Line 1"), b.billHeading1},
             {QStringLiteral("Line 2"), b.billHeading2},
             {QStringLiteral("Line 3"), b.billHeading3},
             {QStringLiteral("Line 4"), b.billHeading4},
             {QStringLiteral("Line 5"), b.billHeading5},
             {QStringLiteral("Sale Order Heading"), b.saleOrderHeading},
             {QStringLiteral("Sale Bill Heading"), b.pageHeading},
             {QStringLiteral("Footer"), b.pageFooter},
             {QStringLiteral("Footer 2"), b.pageFooter2}});
    section(QStringLiteral("UPI"), {{QStringLiteral("UPI ID"), b.upiId}, {QStringLiteral("UPI Name"), b.upiName}});
    // Each row reads as the finished number: prefix "S-", number 7 and an empty postfix show as
    // "S-7".
    section(QStringLiteral("NUMBERING"),
            {{QStringLiteral("Sale"), numbering(b.saleNumberPre, b.saleNumberShow, b.saleNumberPost)},
             {QStringLiteral("Order"), numbering(b.orderNumberPre, b.orderNumberShow, b.orderNumberPost)},
             {QStringLiteral("Return"), numbering(b.returnNumberPre, b.returnNumberShow, b.returnNumberPost)},
             {QStringLiteral("Purchase"), numbering(b.purchaseNumberPre, b.purchaseNumberShow, b.purchaseNumberPost)},
             {QStringLiteral("Debit Note"),
              numbering(b.debitNoteNumberPre, b.debitNoteNumberShow, b.debitNoteNumberPost)}});
    return detail;
}

namespace {

// A free coroutine rather than a coroutine lambda, so the guarded state and the branch live in its
// own frame instead of in a lambda capture that can be gone before the save resumes. A state
// deleted before the call yields a value-initialised outcome.
QCoro::Task<BranchSaveOutcome> saveBranch(QPointer<BranchSettingsScreenState> state, BranchSettings branch)
{
    if (!state)
        co_return BranchSaveOutcome{};
    const BranchSaveOutcome outcome = co_await state->save(std::move(branch));
    co_return outcome;
}

} // namespace

QCoro::Task<> BranchSettingsScreen::openEditor(std::optional<BranchSettings> branch)
{
    // Refuses while a save is running, or when no Router is found for this widget.
    if (m_state->isBusy())
        co_return;
    Router *router = Router::of(this);
    if (!router)
        co_return;
    // A new branch starts from the state's newBranch. The editor also gets the bank list and the
    // edit right.
    auto *editor = new BranchEditScreen(branch ? *branch : m_state->newBranch(), m_state->banks(), m_state->canEdit());
    // The editor stores the branch through this screen's state and closes once it is stored, so
    // that a refused or unanswered save leaves what was typed there.
    editor->setSaver([state = QPointer<BranchSettingsScreenState>(m_state)](BranchSettings edited) {
        return saveBranch(state, edited);
    });
    // Nothing follows the editor: it has stored what it closes with.
    co_await router->pushPageForResult(editor);
}

// ---- editor ----

BranchEditScreen::BranchEditScreen(BranchSettings branch, QList<LookupItem> banks, bool canEdit, QWidget *parent)
    : QWidget(parent),
      m_branch(std::move(branch)),
      m_banks(std::move(banks)),
      m_canEdit(canEdit),
      m_bankId(m_branch.bankId.value_or(0))
{
    setObjectName(QStringLiteral("branchEditScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // title depends on m_branch.id, which is already set by the initialiser list.
    auto *bar = new AppBar(title(), true, this);
    // The back arrow (and Escape, which presses it) asks before typed changes are thrown away.
    QObject::disconnect(bar->backButton(), &QToolButton::clicked, bar, nullptr);
    connect(bar->backButton(), &QToolButton::clicked, this, [this] { leave(); });
    page->addWidget(bar);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("branchEditContent"));
    ThemeRole::set(content, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    // Adds a titled card to the column with 12-pixel spacing inside, and returns the card so
    // fields can be added to it.
    auto card = [content, col](const QString &cardTitle) {
        auto *c = new SettingsCard(cardTitle, content);
        c->content()->setSpacing(12);
        col->addWidget(c);
        return c;
    };
    const BranchSettings &b = m_branch;
    // The starting text for each field key, with numbers written as decimal text. Only keys that
    // have an input are read below; any other key would give an empty string.
    const QHash<QString, QString> values{
        {QStringLiteral("branchName"), b.branchName},
        {QStringLiteral("mobileNo"), b.mobileNo},
        {QStringLiteral("billHeading1"), b.billHeading1},
        {QStringLiteral("billHeading2"), b.billHeading2},
        {QStringLiteral("billHeading3"), b.billHeading3},
        {QStringLiteral("billHeading4"), b.billHeading4},
        {QStringLiteral("billHeading5"), b.billHeading5},
        {QStringLiteral("upiId"), b.upiId},
        {QStringLiteral("upiName"), b.upiName},
        {QStringLiteral("saleNumberPre"), b.saleNumberPre},
        {QStringLiteral("saleNumberShow"), QString::number(b.saleNumberShow)},
        {QStringLiteral("saleNumberPost"), b.saleNumberPost},
        {QStringLiteral("orderNumberPre"), b.orderNumberPre},
        {QStringLiteral("orderNumberShow"), QString::number(b.orderNumberShow)},
        {QStringLiteral("orderNumberPost"), b.orderNumberPost},
        {QStringLiteral("returnNumberPre"), b.returnNumberPre},
        {QStringLiteral("returnNumberShow"), QString::number(b.returnNumberShow)},
        {QStringLiteral("returnNumberPost"), b.returnNumberPost},
        {QStringLiteral("purchaseNumberPre"), b.purchaseNumberPre},
        {QStringLiteral("purchaseNumberShow"), QString::number(b.purchaseNumberShow)},
        {QStringLiteral("purchaseNumberPost"), b.purchaseNumberPost},
        {QStringLiteral("debitNoteNumberPre"), b.debitNoteNumberPre},
        {QStringLiteral("debitNoteNumberShow"), QString::number(b.debitNoteNumberShow)},
        {QStringLiteral("debitNoteNumberPost"), b.debitNoteNumberPost},
        {QStringLiteral("saleOrderHeading"), b.saleOrderHeading},
        {QStringLiteral("pageHeading"), b.pageHeading},
        {QStringLiteral("pageFooter"), b.pageFooter},
        {QStringLiteral("pageFooter2"), b.pageFooter2},
        {QStringLiteral("voucherColor"), b.voucherColor},
    };

    SettingsCard *basic = card(QStringLiteral("BASIC"));
    // Only branchName is marked required. The property only tags the input; the two-character rule
    // is checked in buildResult.
    field(basic->content(), QStringLiteral("branchName"), QStringLiteral("Branch Name"), 1, false, true);
    field(basic->content(), QStringLiteral("mobileNo"), QStringLiteral("Mobile Number"));
    SettingsCard *heading = card(QStringLiteral("BILL HEADING"));
    // Creates keys billHeading1 to billHeading5, labelled "Billheading Line1" to "Line5".
    for (int i = 1; i <= 5; ++i)
        field(heading->content(), QStringLiteral("billHeading%1").arg(i), QStringLiteral("Billheading Line%1").arg(i));
    SettingsCard *upi = card(QStringLiteral("UPI"));
    field(upi->content(), QStringLiteral("upiId"), QStringLiteral("UPI ID"));
    field(upi->content(), QStringLiteral("upiName"), QStringLiteral("UPI Name"));
    const QList<QPair<QString, QString>> numberSections{
        {QStringLiteral("SALE NUMBER"), QStringLiteral("saleNumber")},
        {QStringLiteral("ORDER NUMBER"), QStringLiteral("orderNumber")},
        {QStringLiteral("RETURN NUMBER"), QStringLiteral("returnNumber")},
        {QStringLiteral("PURCHASE NUMBER"), QStringLiteral("purchaseNumber")},
        {QStringLiteral("DEBIT NOTE NUMBER"), QStringLiteral("debitNoteNumber")},
    };
    // Each numbering card holds one row of three equal-width inputs keyed stem+"Pre", stem+"Show"
    // and stem+"Post", such as saleNumberPre, saleNumberShow and saleNumberPost.
    for (const auto &[sectionTitle, stem] : numberSections) {
        SettingsCard *c = card(sectionTitle);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        for (const auto &[suffix, fieldLabel] :
             QList<QPair<QString, QString>>{{QStringLiteral("Pre"), QStringLiteral("Prefix")},
                                            {QStringLiteral("Show"), QStringLiteral("Number")},
                                            {QStringLiteral("Post"), QStringLiteral("Postfix")}}) {
            auto *holder = new QVBoxLayout;
            // Only the "Show" input is flagged as a number, which asks input methods for digits
            // only.
            field(holder, stem + suffix, fieldLabel, 1, suffix == u"Show");
            row->addLayout(holder, 1);
        }
        c->content()->addLayout(row);
    }
    SettingsCard *print = card(QStringLiteral("PRINT HEADING / FOOTER"));
    field(print->content(), QStringLiteral("saleOrderHeading"), QStringLiteral("Sale Order Heading"));
    field(print->content(), QStringLiteral("pageHeading"), QStringLiteral("Sale Bill Heading"));
    // The two footers are multi-line editors, 4 and 5 lines tall.
    field(print->content(), QStringLiteral("pageFooter"), QStringLiteral("Sale Bill Footer"), 4);
    field(print->content(), QStringLiteral("pageFooter2"), QStringLiteral("Sale Bill Footer 2"), 5);
    SettingsCard *bankCard = card(QStringLiteral("BANK / STYLE"));
    {
        auto *bankLabel = ThemeRole::label(QStringLiteral("Bank Show on Voucher"), QStringLiteral("note"), bankCard);
        bankCard->content()->addWidget(bankLabel);
        m_bank = new QComboBox(bankCard);
        m_bank->setObjectName(QStringLiteral("Bank Show on Voucher"));
        m_bank->setAccessibleName(QStringLiteral("Bank Show on Voucher"));
        // Item 0, with id 0, stands for no bank; buildResult leaves bankId unset when it is
        // chosen.
        m_bank->addItem(QStringLiteral("Choose Bank Name"), qint64(0));
        for (const LookupItem &bank : m_banks)
            m_bank->addItem(bank.name, bank.id);
        // A saved bank id that is not in the list leaves item 0 showing.
        const int at = m_bank->findData(m_bankId);
        m_bank->setCurrentIndex(at >= 0 ? at : 0);
        m_bank->setEnabled(m_canEdit);
        // Connected after the initial index is set, so building the combo never changes m_bankId.
        connect(m_bank, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (m_canEdit && index >= 0)
                m_bankId = m_bank->itemData(index).toLongLong();
        });
        bankCard->content()->addWidget(m_bank);
    }
    field(bankCard->content(), QStringLiteral("voucherColor"), QStringLiteral("Voucher Colour"));
    col->addSpacing(80);

    // The fields are filled before the snapshot is taken, so hasChanges compares against the
    // branch as loaded, not against empty inputs.
    for (auto it = m_c.cbegin(); it != m_c.cend(); ++it)
        setText(it.key(), values.value(it.key()));
    m_initial = snapshot();

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    // Users who cannot edit get no save bar, and field also disables every input for them.
    if (m_canEdit) {
        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("saveBar"));
        ThemeRole::set(bar, QStringLiteral("footer"));
        auto *h = new QHBoxLayout(bar);
        h->setContentsMargins(16, 10, 16, 12);
        m_save = new BusyButton(QStringLiteral("Save Branch"), QString(), bar);
        m_save->setIconName(QStringLiteral("save"), AppColors::color(AppColors::accentInk));
        m_save->setRingColor(AppColors::color(AppColors::accentInk));
        m_save->setObjectName(QStringLiteral("Save Branch"));
        m_save->setMinimumHeight(48);
        m_save->setCursor(Qt::PointingHandCursor);
        ThemeRole::setTone(m_save, ThemeRole::Tone::Success);
        ThemeRole::setRadius(m_save, ThemeRole::Radius::Medium);
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        h->addWidget(m_save);
        page->addWidget(bar);
    }
}

QPushButton *BranchEditScreen::saveButton() const
{
    return m_save;
}

// An id of 0 marks a branch that is not yet stored.
QString BranchEditScreen::title() const
{
    return m_branch.id != 0 ? QStringLiteral("Edit Branch") : QStringLiteral("Add Branch");
}

// Builds a caption, an input and a hidden error label. maxLines above 1 gives a plain-text editor
// sized to that many lines plus 16 pixels; otherwise it is a one-line edit. The input and the
// error label are registered under key for text, setText and setError.
QWidget *BranchEditScreen::field(QVBoxLayout *into, const QString &key, const QString &labelText, int maxLines,
                                 bool number, bool required)
{
    auto *wrap = new QWidget;
    auto *col = new QVBoxLayout(wrap);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(ThemeRole::label(labelText, QStringLiteral("note"), wrap));
    QWidget *input = nullptr;
    if (maxLines > 1) {
        auto *edit = new QPlainTextEdit(wrap);
        // Tab moves the focus instead of typing a tab, as it does in the one-line fields.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * maxLines + 16);
        edit->setReadOnly(!m_canEdit);
        input = edit;
    } else {
        auto *edit = new QLineEdit(wrap);
        if (number)
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        edit->setReadOnly(!m_canEdit);
        input = edit;
    }
    // Inputs are both read-only and disabled for users who cannot edit.
    input->setEnabled(m_canEdit);
    input->setObjectName(key);
    input->setAccessibleName(labelText);
    col->addWidget(input);
    auto *error = ThemeRole::label(QString(), QStringLiteral("fieldError"), wrap);
    error->setObjectName(key + QStringLiteral("Error"));
    error->setAccessibleDescription(QStringLiteral("error"));
    error->setWordWrap(true);
    error->hide();
    col->addWidget(error);
    into->addWidget(wrap);
    m_c.insert(key, input);
    m_errors.insert(key, error);
    if (required)
        input->setProperty("required", true);
    return input;
}

// Sorting the keys gives a fixed order whatever m_c's iteration order is. The bank id is appended
// last, and the ASCII unit separator 0x1f joins the values, so moving text from one field to its
// neighbour still changes the result.
QString BranchEditScreen::snapshot() const
{
    QStringList keys = m_c.keys();
    keys.sort();
    QStringList fields;
    for (const QString &key : std::as_const(keys))
        fields << text(key);
    fields << QString::number(m_bankId);
    return fields.join(QChar(0x1f));
}

bool BranchEditScreen::hasChanges() const
{
    // Users who cannot edit never have changes, so leaving never asks them.
    return m_canEdit && snapshot() != m_initial;
}

QCoro::Task<> BranchEditScreen::leave()
{
    // One question at a time; once it is answered (its end is heard at once, before this resumes)
    // a new Escape asks again.
    if (m_leaveQuestion && m_leaveQuestion->isOpen())
        co_return;
    // The branch on its way to the server is never offered to be dropped.
    if (m_saving) {
        SaveHold::tell(this, [this] { return m_saving; });
        co_return;
    }
    QPointer<BranchEditScreen> self(this);
    if (hasChanges()) {
        // confirmLeave keeps the open question in m_leaveQuestion and also gets m_unanswered, the
        // text kept from the last unanswered save.
        const bool discard = co_await OverlayDialog::confirmLeave(this, m_leaveQuestion, m_unanswered);
        // After the await the page may be gone, the answer may be to stay, or a save may have
        // started meanwhile; in each of these cases the page stays.
        if (!self || !discard || self->m_saving)
            co_return;
    }
    BackNavigation::goBack(this);
}

QString BranchEditScreen::text(const QString &key) const
{
    // Gives an empty string for an unknown key or for a widget that is neither edit type.
    QWidget *w = m_c.value(key);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    return {};
}

void BranchEditScreen::setText(const QString &key, const QString &value)
{
    QWidget *w = m_c.value(key);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(value);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlainText(value);
}

QString BranchEditScreen::errorOf(const QString &key) const
{
    // A hidden error label counts as no error, whatever text it still holds.
    auto *l = qobject_cast<QLabel *>(m_errors.value(key));
    return l && !l->isHidden() ? l->text() : QString();
}

void BranchEditScreen::setError(const QString &key, const QString &message)
{
    auto *l = qobject_cast<QLabel *>(m_errors.value(key));
    if (!l)
        return;
    l->setText(message);
    l->setVisible(!message.isEmpty());
}

// An empty field gives fallback, and text that is not a whole number gives nullopt: " 12 " gives
// 12, "" with fallback 1 gives 1, and "12a" gives nullopt.
std::optional<qint64> BranchEditScreen::intValue(const QString &key, qint64 fallback) const
{
    const QString t = text(key).trimmed();
    if (t.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<BranchSettings> BranchEditScreen::buildResult()
{
    bool valid = true;
    const QString name = text(QStringLiteral("branchName")).trimmed();
    // Counted after trimming: " A " fails and "AB" passes.
    if (name.size() < 2) {
        setError(QStringLiteral("branchName"), QStringLiteral("Branch Name must have 2 character"));
        valid = false;
    } else {
        setError(QStringLiteral("branchName"), QString());
    }
    // A number the field does not hold is refused rather than stored as 0: a wrong running
    // number would restart the branch's bill numbering.
    auto number = [this, &valid](const QString &stem, qint64 fallback) -> qint64 {
        const QString key = stem + QStringLiteral("Show");
        const std::optional<qint64> v = intValue(key, fallback);
        setError(key, v ? QString() : QStringLiteral("Enter a whole number"));
        if (!v)
            valid = false;
        // On failure, fallback still fills the result while valid turns false.
        return v.value_or(fallback);
    };
    BranchSettings r;
    // The id and the company come from the branch that was opened, not from any field.
    r.id = m_branch.id;
    r.companyId = m_branch.companyId;
    auto t = [this](const char *key) { return text(QLatin1String(key)).trimmed(); };
    r.branchName = name;
    r.mobileNo = t("mobileNo");
    r.billHeading1 = t("billHeading1");
    r.billHeading2 = t("billHeading2");
    r.billHeading3 = t("billHeading3");
    r.billHeading4 = t("billHeading4");
    r.billHeading5 = t("billHeading5");
    r.upiId = t("upiId");
    r.upiName = t("upiName");
    r.saleNumberPre = t("saleNumberPre");
    r.saleNumberShow = number(QStringLiteral("saleNumber"), 0);
    r.saleNumberPost = t("saleNumberPost");
    r.orderNumberPre = t("orderNumberPre");
    r.orderNumberShow = number(QStringLiteral("orderNumber"), 0);
    r.orderNumberPost = t("orderNumberPost");
    r.returnNumberPre = t("returnNumberPre");
    r.returnNumberShow = number(QStringLiteral("returnNumber"), 0);
    r.returnNumberPost = t("returnNumberPost");
    r.purchaseNumberPre = t("purchaseNumberPre");
    r.purchaseNumberShow = number(QStringLiteral("purchaseNumber"), 0);
    r.purchaseNumberPost = t("purchaseNumberPost");
    r.debitNoteNumberPre = t("debitNoteNumberPre");
    // Debit-note numbering falls back to 1 for an empty field; the other numbers fall back to 0.
    r.debitNoteNumberShow = number(QStringLiteral("debitNoteNumber"), 1);
    r.debitNoteNumberPost = t("debitNoteNumberPost");
    r.saleOrderHeading = t("saleOrderHeading");
    r.pageHeading = t("pageHeading");
    r.pageFooter = t("pageFooter");
    r.pageFooter2 = t("pageFooter2");
    r.voucherColor = t("voucherColor");
    // Bank 0 means no bank, which leaves bankId unset.
    if (m_bankId != 0)
        r.bankId = m_bankId;
    // The bank goes by its id alone; no name is carried over from the loaded branch.
    r.bankName.clear();
    // Every field is checked and every error shown before the result is refused.
    if (!valid)
        return std::nullopt;
    return r;
}

QCoro::Task<> BranchEditScreen::save()
{
    // Does nothing for users who cannot edit, or for a second press while a save is running.
    if (!m_canEdit || m_saving)
        co_return;
    const std::optional<BranchSettings> result = buildResult();
    if (!result)
        co_return;
    // Without a saver, the result is emitted and the page popped at once.
    if (m_saver) {
        QPointer<BranchEditScreen> self(this);
        setSaving(true);
        // Copied before the await, so the callable and its captures stay alive for the call even
        // if m_saver is replaced.
        const Saver saver = m_saver;
        const BranchSaveOutcome outcome = co_await saver(*result);
        // The page may have been destroyed while the save was awaited.
        if (!self)
            co_return;
        if (!outcome.stored) {
            // Refused or unanswered: the page keeps every value typed, ready to be saved again.
            if (!outcome.unanswered.isEmpty())
                m_unanswered = outcome.unanswered;
            setSaving(false);
            co_return;
        }
        // Stored: the page stays held until it is gone, so that it is never sent twice.
    }
    emit saved(*result);
    // The pop hands the result to whoever awaits pushPageForResult; openEditor ignores it.
    if (Router *router = Router::of(this))
        router->pop(QVariant::fromValue(*result));
}

void BranchEditScreen::setSaving(bool saving)
{
    // Keeps the flag and the button's busy state together; m_save is null for users who cannot
    // edit.
    m_saving = saving;
    if (m_save)
        m_save->setBusy(saving, QStringLiteral("Saving..."));
}
