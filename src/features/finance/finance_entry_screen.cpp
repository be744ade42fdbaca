/*
 * Builds a finance entry page over FinanceEntryScreenState. The state loads the entry's data, and
 * each changed signal makes refresh show the loader, the error or the form. refresh then rebuilds
 * the due tile, the amount chips and the payment section from scratch. Cards open bottom sheets:
 * the party sheet, or the shared pick list for bills, banks and UPI accounts. A choice is handed
 * to the state only after the screen is checked to still exist. The state's saved signal either
 * closes the entry or swaps it for a voucher preview. Leaving asks before discarding changes and
 * is refused while a save runs.
 */
#include "features/finance/finance_entry_screen.h"

#include "nav/router.h"
#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"
#include "features/finance/finance_screen.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "shared/reports/date_pickers.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/save_hold.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/row_keys.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One line of text cut with an ellipsis to whatever width the layout gives it.
class ElidedLabel : public PlainLabel
{
public:
    using PlainLabel::PlainLabel;
    // A minimum width of 20 lets the layout shrink the label far below its text. paintEvent elides
    // whatever width remains.
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        // Only the elided text is drawn here. QLabel's own painting is bypassed, so this label
        // shows one line of plain text and nothing else.
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// A tappable white card: the icon in a light-blue square, one line of text, a chevron.
QPushButton *selectCard(const QString &name, const QString &icon, bool compact, QWidget *parent)
{
    // The name doubles as object name and accessible name, which is how button() and setCardText's
    // callers find the card.
    auto *card = new QPushButton(parent);
    card->setObjectName(name);
    card->setAccessibleName(name);
    card->setCursor(Qt::PointingHandCursor);
    card->setMinimumHeight(compact ? 46 : 58);
    ThemeRole::set(card, QStringLiteral("tile"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 6, 10, 6);
    row->addWidget(HomeStyle::iconTile(icon, AppColors::color(AppColors::focus),
                                       compact ? Icons::TileSize::Small : Icons::TileSize::Medium, 0.13, card));
    auto *text = new ElidedLabel(card);
    // With an Ignored horizontal policy, a long party or bill text never widens the card. It is
    // elided instead.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setObjectName(QStringLiteral("value"));
    ThemeRole::set(text, QStringLiteral("strong"));
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    auto *chevron = new PlainLabel(card);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::mutedInk),
                                     card->devicePixelRatioF()));
    row->addWidget(chevron);
    // The inner labels let mouse events through, so a click anywhere on the card reaches the
    // button.
    for (QLabel *l : card->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

void setCardText(QPushButton *card, const QString &text)
{
    // Expects a card made by selectCard, whose text label is the child named "value".
    auto *label = card->findChild<QLabel *>(QStringLiteral("value"));
    label->setText(text);
    label->setToolTip(plainToolTip(text));
    card->setAccessibleDescription(text);
}

void clearLayout(QWidget *holder)
{
    // Old pieces go later: one of them may be the button whose click brought us here.
    for (QWidget *child : holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // Deleting the old layout lets the caller set a new one on the holder. The hidden children
    // remain until the event loop deletes them.
    delete holder->layout();
}

QPushButton *chipButton(const QString &text, QWidget *parent)
{
    auto *chip = new QPushButton(text, parent);
    chip->setObjectName(text);
    chip->setAccessibleName(text);
    chip->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(chip, QStringLiteral("chip"));
    return chip;
}

QString balanceLine(const std::optional<double> &balance)
{
    // No balance gives an empty string, which the callers treat as "show no balance line".
    return balance ? QStringLiteral("Balance: ") + AppFormatters::currency(*balance) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The party sheet

FinancePartySheetModel::FinancePartySheetModel(QList<LookupItem> parties, FinancePartyIndex index, bool creditor,
                                               std::optional<qint64> selectedId, QObject *parent)
    : QAbstractListModel(parent),
      m_parties(std::move(parties)),
      m_index(std::move(index)),
      m_creditor(creditor),
      m_selectedId(selectedId)
{
    // Starts with the rows for an empty search.
    m_rows = m_index.rows({}, m_creditor);
}

void FinancePartySheetModel::setSearch(const QString &search)
{
    // A full reset, because the index rebuilds the whole row list for the new search.
    beginResetModel();
    m_rows = m_index.rows(search, m_creditor);
    endResetModel();
}

std::optional<LookupItem> FinancePartySheetModel::partyAt(int row) const
{
    // Headings and the empty-result row are not parties, so they give nothing. r.party is an index
    // into m_parties.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).kind != FinancePartyRow::Party)
        return std::nullopt;
    return m_parties.at(m_rows.at(row).party);
}

QVariant FinancePartySheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FinancePartyRow &r = m_rows.at(index.row());
    // p is null for headings and the empty row, which show their own text and no subtitle.
    const LookupItem *p = r.kind == FinancePartyRow::Party ? &m_parties.at(r.party) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return p ? p->name : r.text;
    case Qt::AccessibleDescriptionRole:
        return p ? financePartySubtitle(*p) : QString();
    case KindRole:
        return int(r.kind);
    case SubtitleRole:
        return p ? financePartySubtitle(*p) : QString();
    case RecentRole:
        return r.recent;
    case SelectedRole:
        // True only when a selection exists and its id equals this party's id.
        return p && m_selectedId && *m_selectedId == p->id;
    case CashRole:
        return p && financeIsCashParty(*p);
    default:
        return {};
    }
}

Qt::ItemFlags FinancePartySheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only party rows can be selected. Headings and the empty row stay enabled but cannot be
    // selected.
    if (index.data(KindRole).toInt() == FinancePartyRow::Party)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

QSize FinancePartySheetDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Headings are the shortest rows, the empty-result row is taller, and party cards are the
    // tallest.
    switch (index.data(FinancePartySheetModel::KindRole).toInt()) {
    case FinancePartyRow::Heading:
        return {200, 34};
    case FinancePartyRow::Empty:
        return {200, 48};
    default:
        return {200, 62};
    }
}

void FinancePartySheetDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int kind = index.data(FinancePartySheetModel::KindRole).toInt();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    if (kind == FinancePartyRow::Heading) {
        font.setBold(true);
        p->setFont(font);
        p->setPen(AppColors::color(AppColors::ink));
        p->drawText(r.adjusted(4, 8, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        p->restore();
        return;
    }
    if (kind == FinancePartyRow::Empty) {
        p->setPen(AppColors::color(AppColors::mutedInk));
        p->drawText(r, Qt::AlignCenter, index.data().toString());
        p->restore();
        return;
    }
    const bool selected = index.data(FinancePartySheetModel::SelectedRole).toBool();
    // Hover and keyboard focus share the same lighter fill, so a row reached with the arrow keys
    // looks like a hovered one.
    const bool hover = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    const QRect card = r.adjusted(0, 3, 0, -3);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    p->fillPath(path,
                selected ? AppColors::color(AppColors::accentSoft)
                         : (hover ? AppColors::color(AppColors::surfaceMuted) : AppColors::color(AppColors::surface)));
    p->setPen(QPen(selected ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::border), 1));
    p->drawPath(path);
    const bool cash = index.data(FinancePartySheetModel::CashRole).toBool();
    const QColor iconColor = cash ? AppColors::color(AppColors::highlight) : AppColors::color(AppColors::focus);
    // A 34-pixel square 10 pixels inside the card's left edge, centred vertically. The icon sits 7
    // pixels inside it.
    const QRect square(card.left() + 10, card.center().y() - 17, 34, 34);
    QPainterPath sq;
    sq.addRoundedRect(square, 9, 9);
    // The square is the icon colour at alpha 30, a faint tint of the same hue.
    p->fillPath(sq, QColor(iconColor.red(), iconColor.green(), iconColor.blue(), 30));
    p->drawPixmap(square.adjusted(7, 7, -7, -7),
                  Icons::pixmap(cash ? QStringLiteral("account_balance_wallet") : QStringLiteral("business"), 20,
                                iconColor));
    const int textLeft = square.right() + 12;
    // 40 pixels on the right are kept free for the 22-pixel mark drawn at card.right() - 32.
    const int textRight = card.right() - 40;
    font.setBold(true);
    p->setFont(font);
    p->setPen(AppColors::color(AppColors::ink));
    const QFontMetrics bold(font);
    const QRect nameRect(textLeft, card.top() + 10, textRight - textLeft, bold.height());
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                bold.elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
    font.setBold(false);
    p->setFont(font);
    p->setPen(AppColors::color(AppColors::mutedInk));
    const QFontMetrics plain(font);
    // The subtitle line starts 3 pixels below the bold name line. Both are elided to the same
    // width.
    const QRect subRect(textLeft, nameRect.bottom() + 3, textRight - textLeft, plain.height());
    p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                plain.elidedText(index.data(FinancePartySheetModel::SubtitleRole).toString(), Qt::ElideRight,
                                 subRect.width()));
    const QRect mark(card.right() - 32, card.center().y() - 11, 22, 22);
    // A selected party shows the check mark. Otherwise a recent party shows a star, and any other
    // party shows no mark.
    if (selected) {
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::color(AppColors::focus));
        p->drawEllipse(mark);
        p->drawPixmap(mark.adjusted(3, 3, -3, -3),
                      Icons::pixmap(QStringLiteral("check"), 16, AppColors::color(AppColors::accentInk)));
    } else if (index.data(FinancePartySheetModel::RecentRole).toBool()) {
        p->drawPixmap(mark, Icons::pixmap(QStringLiteral("star_border"), 22, AppColors::color(AppColors::highlight)));
    }
    p->restore();
}

FinancePartySheet::FinancePartySheet(const QList<LookupItem> &parties, const FinancePartyIndex &index, bool creditor,
                                     std::optional<qint64> selectedId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partySheet"));
    const QString kind = creditor ? QStringLiteral("Creditor") : QStringLiteral("Customer");
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(10);
    auto *title = new PlainLabel(QStringLiteral("Select ") + kind, this);
    title->setObjectName(QStringLiteral("partySheetTitle"));
    ThemeRole::set(title, QStringLiteral("figure"));
    col->addWidget(title);
    m_search = new QLineEdit(this);
    // For example, the creditor sheet's hint reads "Search creditor...". The hint also names the
    // field.
    const QString hint = QStringLiteral("Search ") + kind.toLower() + QStringLiteral("...");
    m_search->setObjectName(hint);
    m_search->setAccessibleName(hint);
    m_search->setPlaceholderText(hint);
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 20),
                        QLineEdit::LeadingPosition);
    col->addWidget(m_search);
    m_model = new FinancePartySheetModel(parties, index, creditor, selectedId, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("Parties"));
    m_list->setAccessibleName(QStringLiteral("Parties"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FinancePartySheetDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMinimumHeight(320);
    col->addWidget(m_list, 1);
    m_add = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::focus), 20),
                            QStringLiteral("Add New ") + kind, this);
    m_add->setObjectName(m_add->text());
    m_add->setAccessibleName(m_add->text());
    ThemeRole::set(m_add, QStringLiteral("outlined"));
    col->addWidget(m_add);

    // Each keystroke rebuilds the rows for the new search text.
    connect(m_search, &QLineEdit::textChanged, m_model, &FinancePartySheetModel::setSearch);
    // Clicks and keyboard activation on non-party rows do nothing, because partyAt refuses them.
    auto choose = [this](const QModelIndex &i) {
        if (const auto party = m_model->partyAt(i.row()))
            emit chosen(*party);
    };
    connect(m_list, &QListView::clicked, this, choose);
    connect(m_list, &QListView::activated, this, choose);
    installPickKeys(m_search, m_list);
    // Enter in the search takes the first party shown.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Headings are skipped to reach the first party row. With no party shown, Enter does
        // nothing.
        for (int i = 0; i < m_model->rowCount(); ++i) {
            if (const auto party = m_model->partyAt(i)) {
                emit chosen(*party);
                return;
            }
        }
    });
    // The sheet only reports the request. The code that opened the sheet decides what follows.
    connect(m_add, &QPushButton::clicked, this, &FinancePartySheet::addRequested);
}

// ---------------------------------------------------------------------------------------------
// The screen

FinanceEntryScreen::FinanceEntryScreen(PosApi api, Session session, QString mode, Platform platform, QDateTime now,
                                       QWidget *parent)
    : QWidget(parent),
      m_state(new FinanceEntryScreenState(std::move(api), std::move(session), std::move(mode), now, this)),
      m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("financeEntryScreen"));
    // The widgets must exist before the signal connections below, since refresh and the lambdas
    // use them at once.
    buildUi();
    connect(m_state, &FinanceEntryScreenState::changed, this, &FinanceEntryScreen::refresh);
    // Setting the text also fires textChanged, which passes it back to the state through
    // setAmountText. typeAmount is reached only through textEdited, that is, from the user's own
    // typing.
    connect(m_state, &FinanceEntryScreenState::amountWritten, this,
            [this](const QString &text) { m_amount->setText(text); });
    connect(m_state, &FinanceEntryScreenState::toast, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Normal); });
    // A refused amount marks the field and selects its text so the next keystrokes replace it.
    connect(m_state, &FinanceEntryScreenState::amountRefused, this, [this] {
        SnackBar::markField(m_amount);
        m_amount->selectAll();
    });
    connect(m_state, &FinanceEntryScreenState::saved, this, &FinanceEntryScreen::onSaved);
    // The first refresh shows the loader or the form according to the state's initial flags,
    // before any load.
    refresh();
    // Loading starts on the next event loop turn, after construction, so the page can appear with
    // its loader first.
    QTimer::singleShot(0, this, [this] { m_state->load(); });
}

void FinanceEntryScreen::buildUi()
{
    // Without this attribute a plain QWidget does not paint the stylesheet background its theme
    // role gives it.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header band: always there, so a failed load keeps its way back.
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("entryHeader"));
    ThemeRole::set(header, QStringLiteral("banner"));
    auto *headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(12, 14, 16, 30);
    m_back = new QPushButton(Icons::icon(QStringLiteral("arrow_back"), AppColors::color(AppColors::accentInk), 24),
                             QString(), header);
    m_back->setObjectName(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setToolTip(QStringLiteral("Back"));
    AppBar::markAsBack(m_back);
    m_back->setFlat(true);
    ThemeRole::set(m_back, QStringLiteral("icon"));
    headRow->addWidget(m_back);
    auto *title = new PlainLabel(m_state->mode().title(), header);
    title->setObjectName(QStringLiteral("entryTitle"));
    ThemeRole::set(title, QStringLiteral("figure"));
    headRow->addWidget(title, 1);
    col->addWidget(header);
    // Back goes through leave, which may ask before discarding, rather than closing at once.
    connect(m_back, &QPushButton::clicked, this, [this] { leave(); });

    // The stack holds the loader, the error view and the scrolling form. refresh picks which one
    // is shown.
    m_stack = new QStackedWidget(this);
    m_loader = new FinanceBrandLoader(QStringLiteral("Preparing entry..."), m_stack);
    m_error = new ErrorView(QString(), m_stack);
    m_stack->addWidget(m_loader);
    m_stack->addWidget(m_error);
    // Retry repeats the state's load. refresh then moves off the error view once the state reports
    // loading.
    connect(m_error, &ErrorView::retry, this, [this] { m_state->load(); });

    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("entryScroll"));
    scroll->setAccessibleName(m_state->mode().title());
    // Resizable, so the page takes the viewport's width and the card stretches with it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = scroll;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("entryPage"));
    ThemeRole::set(page, QStringLiteral("canvas"));
    auto *pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(14, 0, 14, 16);
    m_card = new QFrame(page);
    m_card->setObjectName(QStringLiteral("entryCard"));
    ThemeRole::set(m_card, QStringLiteral("card"));
    ThemeRole::setRadius(m_card, ThemeRole::Radius::Large);
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(16, 16, 16, 16);
    card->setSpacing(8);
    pageCol->addWidget(m_card);
    pageCol->addStretch(1);
    scroll->setWidget(page);

    const FinanceEntryMode &mode = m_state->mode();
    card->addWidget(ThemeRole::label(QStringLiteral("Party"), QStringLiteral("strong"), m_card));
    m_partyCard = selectCard(QStringLiteral("Party"), QStringLiteral("person"), false, m_card);
    card->addWidget(m_partyCard);

    m_inlineLoader = new QFrame(m_card);
    m_inlineLoader->setObjectName(QStringLiteral("inlineLoader"));
    ThemeRole::setTone(m_inlineLoader, ThemeRole::Tone::Accent);
    ThemeRole::setRadius(m_inlineLoader, ThemeRole::Radius::Medium);
    auto *loaderRow = new QHBoxLayout(m_inlineLoader);
    loaderRow->setContentsMargins(12, 10, 12, 10);
    loaderRow->addWidget(new ProgressRing(16, AppColors::color(AppColors::focus), m_inlineLoader));
    auto *loaderText = new PlainLabel(QStringLiteral("Loading due and open bills..."), m_inlineLoader);
    ThemeRole::setTone(loaderText, ThemeRole::Tone::Accent);
    loaderRow->addWidget(loaderText, 1);
    card->addWidget(m_inlineLoader);

    m_dueHolder = new QWidget(m_card);
    m_dueHolder->setObjectName(QStringLiteral("dueHolder"));
    card->addWidget(m_dueHolder);

    card->addWidget(ThemeRole::label(QStringLiteral("Amount"), QStringLiteral("strong"), m_card));
    m_amount = new QLineEdit(m_card);
    m_amount->setObjectName(QStringLiteral("Amount"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    m_amount->setPlaceholderText(QStringLiteral("Enter amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->addAction(Icons::icon(QStringLiteral("currency_rupee"), AppColors::color(AppColors::focus), 22),
                        QLineEdit::LeadingPosition);
    ThemeRole::set(m_amount, QStringLiteral("figure"));
    card->addWidget(m_amount);
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->setAmountText(text); });
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_state->typeAmount(text); });

    m_chipsHolder = new QWidget(m_card);
    m_chipsHolder->setObjectName(QStringLiteral("quickAmounts"));
    card->addWidget(m_chipsHolder);

    card->addWidget(ThemeRole::label(QStringLiteral("Date"), QStringLiteral("strong"), m_card));
    m_dateCard = selectCard(QStringLiteral("Date"), QStringLiteral("calendar_today"), true, m_card);
    card->addWidget(m_dateCard);

    m_modeHolder = new QWidget(m_card);
    m_modeHolder->setObjectName(QStringLiteral("paymentSection"));
    // The payment section is shown only for modes that need a payment mode. rebuildDynamic stops
    // before building it otherwise.
    m_modeHolder->setVisible(mode.needsMode());
    card->addWidget(m_modeHolder);

    card->addWidget(ThemeRole::label(QStringLiteral("Narration (Optional)"), QStringLiteral("strong"), m_card));
    m_narration = new QPlainTextEdit(m_card);
    m_narration->setObjectName(QStringLiteral("Narration (Optional)"));
    m_narration->setAccessibleName(QStringLiteral("Narration (Optional)"));
    m_narration->setPlaceholderText(QStringLiteral("Add narration or notes..."));
    m_narration->setTabChangesFocus(true);
    // Four text lines tall, plus 20 pixels for the frame and margins.
    m_narration->setFixedHeight(m_narration->fontMetrics().lineSpacing() * 4 + 20);
    card->addWidget(m_narration);
    // Every edit sends the whole text to the state.
    connect(m_narration, &QPlainTextEdit::textChanged, this,
            [this] { m_state->setNarration(m_narration->toPlainText()); });

    auto *attach =
        new QPushButton(Icons::icon(QStringLiteral("attach_file"), AppColors::color(AppColors::mutedInk), 20),
                        QStringLiteral("Attach Receipt (Optional)"), m_card);
    attach->setObjectName(QStringLiteral("Attach Receipt (Optional)"));
    attach->setAccessibleName(QStringLiteral("Attach Receipt (Optional)"));
    ThemeRole::set(attach, QStringLiteral("outlined"));
    card->addWidget(attach);
    connect(attach, &QPushButton::clicked, this,
            [this] { SnackBar::show(this, QStringLiteral("Attachment coming soon.")); });

    m_stack->addWidget(scroll);
    col->addWidget(m_stack, 1);

    // The bottom bar.
    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("entryActions"));
    ThemeRole::set(m_bottomBar, QStringLiteral("bottombar"));
    auto *bar = new QVBoxLayout(m_bottomBar);
    bar->setContentsMargins(14, 10, 14, 12);
    bar->setSpacing(8);
    m_save = new BusyButton(mode.saveLabel(), QStringLiteral("check_circle"), m_bottomBar);
    m_save->setObjectName(mode.saveLabel());
    m_save->setRingColor(AppColors::color(AppColors::accentInk));
    m_save->setMinimumHeight(46);
    bar->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
    // Ctrl+Enter clicks m_save, so it takes the same path as pressing the save button.
    KeyHint::saveOnCtrlEnter(this, m_save);
    m_savePrint = new QPushButton(Icons::icon(QStringLiteral("print"), AppColors::color(AppColors::focus), 20),
                                  QStringLiteral("Save && Print"), m_bottomBar);
    m_savePrint->setObjectName(QStringLiteral("Save & Print"));
    m_savePrint->setAccessibleName(QStringLiteral("Save & Print"));
    m_savePrint->setMinimumHeight(46);
    ThemeRole::set(m_savePrint, QStringLiteral("outlined"));
    bar->addWidget(m_savePrint);
    col->addWidget(m_bottomBar);

    connect(m_partyCard, &QPushButton::clicked, this, [this] { selectParty(); });
    connect(m_dateCard, &QPushButton::clicked, this, [this] { pickDate(); });
    // The flag is the state's print-after choice. It comes back in onSaved as printAfter.
    connect(m_save, &QPushButton::clicked, this, [this] { m_state->save(false); });
    connect(m_savePrint, &QPushButton::clicked, this, [this] { m_state->save(true); });
}

QWidget *FinanceEntryScreen::currentView() const
{
    return m_stack->currentWidget();
}

void FinanceEntryScreen::refresh()
{
    const FinanceEntryScreenState &s = *m_state;
    // Loading takes precedence: with both a load running and an old error, the loader is shown.
    if (s.isLoading() || s.loadError()) {
        if (s.loadError())
            m_error->setText(*s.loadError());
        m_stack->setCurrentWidget(s.isLoading() ? static_cast<QWidget *>(m_loader) : m_error);
        // The bottom bar is hidden while nothing is loaded, so neither save button can be pressed.
        m_bottomBar->hide();
        return;
    }
    m_stack->setCurrentWidget(m_content);
    m_bottomBar->show();
    // std::exchange returns the old value and sets the flag, so this focus step runs only on the
    // first refresh that shows the form.
    if (!std::exchange(m_formShown, true)) {
        // The entry starts on the first field a user fills, not on the back arrow the page
        // opened with (a control the user already went to while it loaded keeps the focus).
        QWidget *focused = QApplication::focusWidget();
        if (!isVisible() || !focused || focused == m_back || focused == window() || focused == this)
            m_partyCard->setFocus(Qt::OtherFocusReason);
    }
    const FinanceEntryMode &mode = s.mode();
    setCardText(m_partyCard,
                s.party() ? s.party()->name
                          : QStringLiteral("Select ")
                        + (mode.isCreditor() ? QStringLiteral("creditor") : QStringLiteral("customer")));
    setCardText(m_dateCard, AppFormatters::date(s.date()));
    // The inline loader shows only while the state reports it is loading the party's data.
    m_inlineLoader->setVisible(s.isLoadingParty());
    m_save->setBusyKeepingLabel(s.isSaving());
    // While saving, the save button shows its ring but keeps its label, and Save & Print is
    // disabled.
    m_savePrint->setEnabled(!s.isSaving());
    // Runs on every refresh, so the due tile, chips and payment widgets are always built fresh
    // from the state.
    rebuildDynamic();
}

void FinanceEntryScreen::rebuildDynamic()
{
    const FinanceEntryScreenState &s = *m_state;
    const FinanceEntryMode &mode = s.mode();

    // Outstanding due.
    clearLayout(m_dueHolder);
    auto *dueCol = new QVBoxLayout(m_dueHolder);
    dueCol->setContentsMargins(0, 0, 0, 0);
    // The due tile appears only when the state holds a balance. It shows fullDue and the number of
    // open bills.
    if (s.balance()) {
        auto *due = new QPushButton(m_dueHolder);
        due->setObjectName(QStringLiteral("Outstanding Due"));
        due->setAccessibleName(QStringLiteral("Outstanding Due"));
        due->setMinimumHeight(64);
        ThemeRole::set(due, QStringLiteral("tile"));
        ThemeRole::setTone(due, ThemeRole::Tone::Highlight);
        ThemeRole::setRadius(due, ThemeRole::Radius::Medium);
        auto *row = new QHBoxLayout(due);
        row->setContentsMargins(12, 8, 12, 8);
        auto *icon = new PlainLabel(due);
        icon->setPixmap(Icons::pixmap(QStringLiteral("account_balance_wallet"), 24,
                                      AppColors::color(AppColors::highlight), due->devicePixelRatioF()));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *cap = new PlainLabel(QStringLiteral("Outstanding Due"), due);
        ThemeRole::set(cap, QStringLiteral("note"));
        ThemeRole::setTone(cap, ThemeRole::Tone::Warning);
        texts->addWidget(cap);
        auto *amount = new PlainLabel(AppFormatters::currency(s.fullDue()), due);
        amount->setObjectName(QStringLiteral("dueAmount"));
        amount->setAccessibleDescription(QStringLiteral("outstanding due"));
        ThemeRole::set(amount, QStringLiteral("figure"));
        texts->addWidget(amount);
        auto *bills = new PlainLabel(financeOpenBillsText(s.openBills().size()), due);
        bills->setObjectName(QStringLiteral("openBillCount"));
        bills->setAccessibleDescription(QStringLiteral("open bills"));
        ThemeRole::set(bills, QStringLiteral("caption"));
        texts->addWidget(bills);
        row->addLayout(texts, 1);
        auto *chevron = new PlainLabel(due);
        chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::mutedInk),
                                         due->devicePixelRatioF()));
        row->addWidget(chevron);
        // A button sizes itself by its own text, not by the labels laid inside it: without this
        // the three lines are squeezed on top of one another. Measured in the fonts of their roles.
        due->ensurePolished();
        due->setMinimumHeight(qMax(64, row->totalSizeHint().height()));
        for (QLabel *l : due->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        due->setAccessibleDescription(amount->text() + QStringLiteral(", ") + bills->text());
        // The tile opens the bill picker only when there are open bills to pick.
        connect(due, &QPushButton::clicked, this, [this] {
            if (!m_state->openBills().isEmpty())
                selectBill();
        });
        dueCol->addWidget(due);
    }

    // Amount shortcuts.
    clearLayout(m_chipsHolder);
    // A flow layout with 8-pixel gaps, so the chips wrap onto further lines on narrow screens.
    auto *chipFlow = new FlowLayout(m_chipsHolder, 8, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    for (const QString &text : s.quickAmounts()) {
        QPushButton *chip = chipButton(text, m_chipsHolder);
        // The chip's text is captured by value and handed to the state as the shortcut to apply.
        connect(chip, &QPushButton::clicked, this, [this, text] { m_state->applyQuickAmount(text); });
        chipFlow->addWidget(chip);
    }
    // Hidden when there are no shortcuts, so the empty holder takes no space.
    m_chipsHolder->setVisible(!s.quickAmounts().isEmpty());

    // The payment section.
    if (!mode.needsMode())
        return;
    // Reached only for modes with a payment section. Its holder was hidden in buildUi for the
    // others.
    clearLayout(m_modeHolder);
    auto *col = new QVBoxLayout(m_modeHolder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(ThemeRole::label(QStringLiteral("Payment Mode"), QStringLiteral("strong"), m_modeHolder));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(8);
    struct Card
    {
        QString name;
        QString icon;
        bool chevron;
        bool orange;
    };
    // Three fixed cards: the chevron marks the two whose choice opens an account strip below, and
    // the orange flag gives UPI's icon the highlight colour.
    for (const Card &c : {Card{QStringLiteral("Cash"), QStringLiteral("payments"), false, false},
                          Card{QStringLiteral("Bank"), QStringLiteral("account_balance"), true, false},
                          Card{QStringLiteral("UPI"), QStringLiteral("play_arrow"), true, true}}) {
        // A card is checked only when the state's pay mode equals its name exactly.
        const bool on = s.payMode() == c.name;
        auto *card = new QPushButton(m_modeHolder);
        card->setObjectName(c.name);
        card->setAccessibleName(c.name);
        card->setCheckable(true);
        card->setChecked(on);
        card->setMinimumHeight(70);
        ThemeRole::set(card, QStringLiteral("tile"));
        ThemeRole::setRadius(card, ThemeRole::Radius::Medium);
        ThemeRole::setSelected(card, on);
        auto *v = new QVBoxLayout(card);
        v->setContentsMargins(6, 8, 6, 8);
        v->setSpacing(4);
        auto *head = new QHBoxLayout;
        head->addStretch(1);
        auto *icon = new PlainLabel(card);
        icon->setPixmap(
            Icons::pixmap(c.icon, 18,
                          c.orange ? AppColors::color(AppColors::highlight) : AppColors::color(AppColors::focus),
                          card->devicePixelRatioF()));
        head->addWidget(icon);
        auto *name = new PlainLabel(c.name, card);
        ThemeRole::set(name, QStringLiteral("strong"));
        head->addWidget(name);
        if (c.chevron) {
            auto *chev = new PlainLabel(card);
            chev->setPixmap(Icons::pixmap(QStringLiteral("expand_more"), 16, AppColors::color(AppColors::mutedInk),
                                          card->devicePixelRatioF()));
            head->addWidget(chev);
        }
        head->addStretch(1);
        v->addLayout(head);
        const QString balance = balanceLine(s.cardBalance(c.name));
        if (!balance.isEmpty()) {
            auto *line = new PlainLabel(balance, card);
            line->setObjectName(c.name + QStringLiteral(" balance"));
            line->setAccessibleDescription(c.name + QStringLiteral(" balance"));
            line->setAlignment(Qt::AlignCenter);
            line->setWordWrap(true);
            ThemeRole::set(line, QStringLiteral("note"));
            ThemeRole::setTone(line, ThemeRole::Tone::Warning);
            v->addWidget(line);
        }
        card->setAccessibleDescription(balance);
        for (QLabel *l : card->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // toggled fires on both checking and unchecking. Either way setPayMode gets this card's
        // name, and the state's changed signal rebuilds the cards from its pay mode.
        connect(card, &QPushButton::toggled, this, [this, n = c.name] { m_state->setPayMode(n); });
        cards->addWidget(card, 1);
    }
    col->addLayout(cards);

    // The account strip appears for Bank and UPI only. Its click opens the matching picker.
    if (s.payMode() != u"Cash") {
        const bool upi = s.payMode() == u"UPI";
        auto *strip = new QPushButton(m_modeHolder);
        const QString stripName = upi ? QStringLiteral("UPI account") : QStringLiteral("Bank account");
        strip->setObjectName(stripName);
        strip->setAccessibleName(stripName);
        strip->setMinimumHeight(52);
        ThemeRole::set(strip, QStringLiteral("row"));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 6, 10, 6);
        auto *icon = new PlainLabel(strip);
        icon->setPixmap(Icons::pixmap(QStringLiteral("account_balance_wallet"), 20, AppColors::color(AppColors::focus),
                                      strip->devicePixelRatioF()));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *name = new PlainLabel(s.stripName(), strip);
        name->setObjectName(QStringLiteral("stripName"));
        name->setAccessibleDescription(QStringLiteral("account"));
        ThemeRole::set(name, QStringLiteral("strong"));
        texts->addWidget(name);
        // The balance shown is the one for the current pay mode, not for a particular card.
        const QString balance = balanceLine(s.cardBalance(s.payMode()));
        if (!balance.isEmpty()) {
            auto *line = new PlainLabel(balance, strip);
            line->setObjectName(QStringLiteral("stripBalance"));
            line->setAccessibleDescription(QStringLiteral("account balance"));
            ThemeRole::set(line, QStringLiteral("note"));
            ThemeRole::setTone(line, ThemeRole::Tone::Warning);
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        auto *arrow = new PlainLabel(strip);
        arrow->setPixmap(Icons::pixmap(QStringLiteral("arrow_drop_down"), 22, AppColors::color(AppColors::mutedInk),
                                       strip->devicePixelRatioF()));
        row->addWidget(arrow);
        for (QLabel *l : strip->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        strip->setAccessibleDescription(s.stripName()
                                        + (balance.isEmpty() ? QString() : QStringLiteral(", ") + balance));
        connect(strip, &QPushButton::clicked, this, [this, upi] {
            if (upi)
                selectUpiAccount();
            else
                selectBank();
        });
        col->addWidget(strip);
    }

    col->addWidget(ThemeRole::label(QStringLiteral("Against Bill"), QStringLiteral("strong"), m_modeHolder));
    QPushButton *billCard = selectCard(QStringLiteral("Against Bill"), QStringLiteral("receipt"), true, m_modeHolder);
    // The bill number and its due amount, separated by three spaces. With no bill chosen, the card
    // shows "Auto/No bill reference".
    setCardText(billCard,
                s.bill() ? s.bill()->billNo + QStringLiteral("   ") + AppFormatters::currency(s.bill()->dueAmount)
                         : QStringLiteral("Auto/No bill reference"));
    connect(billCard, &QPushButton::clicked, this, [this] { selectBill(); });
    col->addWidget(billCard);

    // The allocation panel appears only with open bills. It lists at most the first five; the
    // others are reached through the "Against Bill" picker.
    if (!s.openBills().isEmpty()) {
        auto *panel = new QFrame(m_modeHolder);
        panel->setObjectName(QStringLiteral("billAllocation"));
        ThemeRole::set(panel, QStringLiteral("band"));
        auto *pc = new QVBoxLayout(panel);
        pc->setContentsMargins(10, 8, 10, 8);
        pc->setSpacing(4);
        auto *head = new QHBoxLayout;
        head->addWidget(ThemeRole::label(QStringLiteral("Bill Allocation"), QStringLiteral("strong"), panel), 1);
        auto *noBill = new QPushButton(QStringLiteral("No Bill"), panel);
        noBill->setObjectName(QStringLiteral("No Bill"));
        noBill->setAccessibleName(QStringLiteral("No Bill"));
        ThemeRole::set(noBill, QStringLiteral("text"));
        connect(noBill, &QPushButton::clicked, this, [this] { m_state->setBill(std::nullopt, false); });
        head->addWidget(noBill);
        pc->addLayout(head);
        for (const OpenBillItem &bill : s.openBills().mid(0, 5)) {
            // Bills are matched by id, so a chosen bill is marked even if it is a different copy
            // of the same bill.
            const bool chosen = s.bill() && s.bill()->id == bill.id;
            auto *row = new QPushButton(panel);
            row->setObjectName(QStringLiteral("bill ") + bill.billNo);
            row->setAccessibleName(bill.billNo);
            row->setAccessibleDescription(AppFormatters::currency(bill.dueAmount));
            row->setCheckable(true);
            row->setChecked(chosen);
            row->setMinimumHeight(36);
            ThemeRole::set(row, QStringLiteral("tile"));
            ThemeRole::setRadius(row, ThemeRole::Radius::Small);
            ThemeRole::setSelected(row, chosen);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(10, 4, 10, 4);
            auto *no = new PlainLabel(bill.billNo, row);
            no->setTextFormat(Qt::PlainText);
            ThemeRole::set(no, QStringLiteral("strong"));
            line->addWidget(no, 1);
            line->addWidget(new PlainLabel(AppFormatters::currency(bill.dueAmount), row));
            for (QLabel *l : row->findChildren<QLabel *>())
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The bill is captured by value, so the row keeps working even if the state's list
            // changes before it is clicked.
            connect(row, &QPushButton::toggled, this, [this, bill] { m_state->allocateBill(bill); });
            pc->addWidget(row);
        }
        col->addWidget(panel);
    }
}

// Several buttons can share a name, because rebuilt ones are hidden before their deferred
// deletion. The first one not hidden is returned, or null if none is visible.
QPushButton *FinanceEntryScreen::button(const QString &name) const
{
    for (QPushButton *b : findChildren<QPushButton *>(name)) {
        if (!b->isHidden())
            return b;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sheets and pickers

QCoro::Task<std::optional<int>> FinanceEntryScreen::pick(QWidget *anchor, QString title, QStringList titles,
                                                         QStringList subtitles)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pickSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(10);
    auto *head = new PlainLabel(title, content);
    head->setObjectName(QStringLiteral("pickTitle"));
    ThemeRole::set(head, QStringLiteral("figure"));
    col->addWidget(head);
    auto *search = new QLineEdit(content);
    const QString hint = QStringLiteral("Search by name, phone, address");
    search->setObjectName(hint);
    search->setAccessibleName(hint);
    search->setPlaceholderText(hint);
    col->addWidget(search);
    auto *list = new QListWidget(content);
    list->setObjectName(title);
    list->setAccessibleName(title);
    list->setMinimumHeight(240);
    list->setFrameShape(QFrame::NoFrame);
    for (int i = 0; i < titles.size(); ++i) {
        // subtitles may be shorter than titles. A missing subtitle counts as empty, and that row
        // shows its title alone.
        const QString sub = i < subtitles.size() ? subtitles.at(i) : QString();
        auto *item = new QListWidgetItem(sub.isEmpty() ? titles.at(i) : titles.at(i) + u'\n' + sub, list);
        // UserRole keeps the item's position in titles, which is the index returned. UserRole+1
        // keeps the lowercased "title subtitle" text that the search matches.
        item->setData(Qt::UserRole, i);
        item->setData(Qt::UserRole + 1, (titles.at(i) + u' ' + sub).toLower());
        item->setData(Qt::AccessibleTextRole, titles.at(i));
        item->setData(Qt::AccessibleDescriptionRole, sub);
    }
    // The "No item found" row carries -1, cannot be selected, and is shown only when no other row
    // matches.
    auto *none = new QListWidgetItem(QStringLiteral("No item found"), list);
    none->setFlags(Qt::ItemIsEnabled);
    none->setData(Qt::UserRole, -1);
    col->addWidget(list, 1);
    auto filter = [list, none](const QString &text) {
        const QString needle = text.toLower();
        bool any = false;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            if (item == none)
                continue;
            // A lowercase substring match over title and subtitle. For example, "due" matches
            // every bill in selectBill, since each subtitle begins with "Due ".
            const bool match = item->data(Qt::UserRole + 1).toString().contains(needle);
            item->setHidden(!match);
            any = any || match;
        }
        none->setHidden(any);
    };
    // With empty text every row matches, so the "No item found" row is shown only when titles is
    // empty.
    filter({});
    QObject::connect(search, &QLineEdit::textChanged, list, filter);

    auto *sheet = new BottomSheet(anchor, content);
    // Shared because both the sheet's lambdas and this coroutine read the answer, however the
    // sheet ends.
    auto answer = std::make_shared<std::optional<int>>();
    const auto choose = [sheet, answer](QListWidgetItem *item) {
        const int index = item->data(Qt::UserRole).toInt();
        // The "No item found" row is ignored, and the sheet stays open.
        if (index < 0)
            return;
        *answer = index;
        sheet->done(1);
    };
    QObject::connect(list, &QListWidget::itemClicked, sheet, choose);
    QObject::connect(list, &QListWidget::itemActivated, sheet, choose);
    installPickKeys(search, list);
    sheet->present();
    search->setFocus();
    // A dismissed sheet gives no result. Otherwise answer holds the index that choose stored.
    if (!co_await WindowOverlay::waitForResult(sheet))
        co_return std::nullopt;
    co_return *answer;
}

QCoro::Task<> FinanceEntryScreen::selectParty()
{
    QPointer<FinanceEntryScreen> self(this);
    const FinanceEntryScreenState &s = *m_state;
    // The current party's id is passed so the sheet marks it as selected.
    auto *content = new FinancePartySheet(s.parties(), s.partyIndex(), s.mode().isCreditor(),
                                          s.party() ? std::optional<qint64>(s.party()->id) : std::nullopt);
    auto *sheet = new BottomSheet(this, content);
    sheet->setMaxHeightFactor(0.94);
    auto answer = std::make_shared<std::optional<LookupItem>>();
    connect(content, &FinancePartySheet::chosen, sheet, [sheet, answer](const LookupItem &party) {
        *answer = party;
        sheet->done(1);
    });
    // "Add New" ends the sheet with 0 and no answer, so no party is chosen.
    connect(content, &FinancePartySheet::addRequested, sheet, [sheet] { sheet->done(0); });
    sheet->present();
    content->searchField()->setFocus();
    const std::optional<int> ended = co_await WindowOverlay::waitForResult(sheet);
    // Returns when the sheet was dismissed, the screen is gone, or no party was chosen.
    if (!ended || !self || !*answer)
        co_return;
    co_await m_state->selectParty(**answer);
}

QCoro::Task<> FinanceEntryScreen::selectBill()
{
    QPointer<FinanceEntryScreen> self(this);
    // The bills are copied before the await, so the chosen index refers to the same list that was
    // shown, even if the state's bills change meanwhile.
    const QList<OpenBillItem> bills = m_state->openBills();
    QStringList titles, subtitles;
    for (const OpenBillItem &b : bills) {
        titles.append(b.billNo);
        subtitles.append(QStringLiteral("Due ") + AppFormatters::currency(b.dueAmount));
    }
    const std::optional<int> chosen = co_await pick(this, QStringLiteral("Select Bill"), titles, subtitles);
    if (!self || !chosen)
        co_return;
    m_state->setBill(bills.at(*chosen), true);
}

QCoro::Task<> FinanceEntryScreen::selectBank()
{
    QPointer<FinanceEntryScreen> self(this);
    // The banks are copied for the same reason as the bills in selectBill: the index must match
    // the list that was shown.
    const QList<LookupItem> banks = m_state->banks();
    QStringList titles;
    for (const LookupItem &b : banks)
        titles.append(b.name);
    const std::optional<int> chosen = co_await pick(this, QStringLiteral("Select Bank"), titles);
    if (!self || !chosen)
        co_return;
    m_state->setBank(banks.at(*chosen));
}

QCoro::Task<> FinanceEntryScreen::selectUpiAccount()
{
    QPointer<FinanceEntryScreen> self(this);
    const std::optional<int> chosen =
        co_await pick(this, QStringLiteral("Select UPI Account"), FinanceEntryScreenState::upiAccounts());
    if (!self || !chosen)
        co_return;
    // upiAccounts is the same list that was shown, so the chosen index picks the right account.
    m_state->setUpiAccount(FinanceEntryScreenState::upiAccounts().at(*chosen));
}

QCoro::Task<> FinanceEntryScreen::pickDate()
{
    QPointer<FinanceEntryScreen> self(this);
    const std::optional<QDate> day =
        co_await DatePickerDialog::pick(this, QDate(2020, 1, 1), QDate(2100, 1, 1), m_state->date().date());
    if (!self || !day)
        co_return;
    m_state->setDate(*day);
}

// ---------------------------------------------------------------------------------------------
// After a save

void FinanceEntryScreen::onSaved(const FinanceVoucherData &voucher, bool printAfter)
{
    // m_done makes only the first saved signal act. It also stops leave from asking anything after
    // a save.
    if (m_done)
        return;
    m_done = true;
    if (!printAfter) {
        closeEntry();
        return;
    }
    // The preview takes the entry's place, so leaving it returns to the entry's opener.
    auto *preview = new FinanceVoucherPreviewScreen(voucher, m_state->api(), m_platform);
    Router *router = Router::of(this);
    if (router && router->currentPage() == this) {
        router->pop();
        router->pushPage(preview);
        return;
    }
    // When this screen is not the router's top page, the preview is pushed from here, and this
    // screen hides and deletes itself.
    Router::pushPageFrom(this, preview);
    hide();
    deleteLater();
}

QCoro::Task<> FinanceEntryScreen::leave()
{
    // One question at a time; once it is answered (its end is heard at once, before this resumes)
    // a new Escape asks again.
    if (m_done || (m_leaveQuestion && m_leaveQuestion->isOpen()))
        co_return;
    // The voucher on its way to the server is never offered to be dropped.
    if (m_state->isSaving()) {
        // The predicate lets SaveHold check whether the save is still running.
        SaveHold::tell(this, [this] { return m_state->isSaving(); });
        co_return;
    }
    QPointer<FinanceEntryScreen> self(this);
    if (m_state->hasChanges()) {
        // m_leaveQuestion holds the open question, so a second Escape meanwhile returns early
        // instead of asking twice.
        const bool discard = co_await OverlayDialog::confirmLeave(this, m_leaveQuestion, m_state->unansweredText());
        // A save started meanwhile (Ctrl+Enter under the question) is never dropped.
        if (!self || !discard || self->m_done || self->m_state->isSaving())
            co_return;
    }
    closeEntry();
}

void FinanceEntryScreen::closeEntry()
{
    // On the router's top page, back pops this screen. A screen inside a router but not on top is
    // left alone. Outside any router it hides and deletes itself.
    Router *router = Router::of(this);
    if (router && router->currentPage() == this) {
        router->back();
        return;
    }
    if (router)
        return;
    hide();
    deleteLater();
}
