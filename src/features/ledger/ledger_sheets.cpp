/*
 * Builds the ledger feature's sheets as Qt widgets: the add and edit form, a one-field name sheet,
 * the group manager and a ledger's detail sheet with its statement list. Each of the three larger
 * sheets creates its own state object in its constructor, parented to itself. It pushes the user's
 * input into that object and redraws whenever the object emits changed. The form hands its fields
 * to LedgerFormState and passes on its saved signal. The group manager opens a LedgerMiniSheet
 * inside a BottomSheet and saves the returned name through LedgerGroupsState. The detail sheet
 * loads the statement through LedgerStatementState, switches among loading, error, empty and list
 * pages, and builds a PDF of the shown rows off the UI thread to print or share.
 */
#include "features/ledger/ledger_sheets.h"

#include "core/theme/app_theme.h"

#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "nav/router.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "core/utils/plain_text.h"
#include "features/ledger/ledger_export.h"
#include "features/ledger/party_statement_screen.h"
#include "core/reports/export_run.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_exporter.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"
#include "core/theme/app_text_styles.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

namespace {

// Makes a PlainLabel themed as a deep-toned heading; the form, the name sheet and the group
// manager each put one at their top.
QLabel *sheetTitle(const QString &text, QWidget *parent)
{
    auto *label = new PlainLabel(text, parent);
    label->setObjectName(QStringLiteral("sheetTitle"));
    ThemeRole::set(label, QStringLiteral("heading"));
    ThemeRole::setTone(label, ThemeRole::Tone::Deep);
    return label;
}

// The group a card's Edit button renames.
constexpr const char *kGroupIdProperty = "groupId";

// Hands the parts to ReportText::joinNonBlank with a spaced bullet as the separator; used for the
// ledger details line and for a statement row's date-and-narration line.
QString joinDot(const QStringList &parts)
{
    return ReportText::joinNonBlank(parts, QStringLiteral(" \u2022 "));
}

// A statement row's amount: its debit, or its credit with a minus before it. The sign is the
// formatter's, so that a row with neither (a zero opening balance) reads "₹0.00", never "-₹0.00".
QString statementAmount(const LedgerStatementItem &r)
{
    // Money::signOf picks the side, so a row with debit 0 and credit 250 formats the value -250.
    return Money::signOf(r.debit) > 0 ? AppFormatters::currency(r.debit) : AppFormatters::currency(-r.credit);
}

} // namespace

namespace ledgers {

// The same hint string becomes the placeholder, the object name and the accessible name. An empty
// iconName, which is the default, adds no leading action.
void styleInput(QLineEdit *field, const QString &hint, const QString &iconName)
{
    field->setPlaceholderText(hint);
    field->setObjectName(hint);
    field->setAccessibleName(hint);
    field->setMinimumHeight(44);
    if (!iconName.isEmpty())
        field->addAction(Icons::icon(iconName, AppColors::color(AppColors::focus), 19), QLineEdit::LeadingPosition);
}

// As with styleInput, the hint is the object name, the accessible name and the placeholder; Qt
// shows the placeholder while the current index is -1.
void styleCombo(QComboBox *box, const QString &hint)
{
    box->setObjectName(hint);
    box->setAccessibleName(hint);
    box->setPlaceholderText(hint);
    box->setMinimumHeight(44);
    box->setCursor(Qt::PointingHandCursor);
}

void styleInlineFilledButton(QPushButton *button, int minHeight)
{
    button->setMinimumSize(84, minHeight);
    button->setCursor(Qt::PointingHandCursor);
    ThemeRole::setRadius(button, ThemeRole::Radius::Medium);
}

} // namespace ledgers

using namespace ledgers;

// ============================== form ==============================

LedgerFormSheet::LedgerFormSheet(PosApi api, Session session, QString type, QList<LedgerGroup> groups,
                                 std::optional<LedgerParty> ledger, QWidget *parent)
    : QWidget(parent),
      m_state(new LedgerFormState(std::move(api), std::move(session), type, ledger, this)),
      m_type(std::move(type)),
      m_ledger(std::move(ledger))
{
    // The layout runs top to bottom: title, error box, name, group, mobile beside opening balance,
    // address, GST, the bill-by-bill box, the optional-details toggle, the optional block and
    // Save.
    setObjectName(QStringLiteral("ledgerForm"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 8, 18, 18);
    col->setSpacing(12);
    // For example, a type of "Supplier" gives "New Supplier" for a new ledger and "Edit Supplier"
    // when a ledger is passed.
    m_title = sheetTitle((m_ledger ? tr("Edit ") : tr("New ")) + m_type, this);
    col->addWidget(m_title);

    // Hidden until setError receives a value from the state.
    m_error = new PlainLabel(this);
    m_error->setObjectName(QStringLiteral("formError"));
    m_error->setWordWrap(true);
    ThemeRole::set(m_error, QStringLiteral("notice"));
    ThemeRole::setTone(m_error, ThemeRole::Tone::Danger);
    m_error->hide();
    col->addWidget(m_error);

    m_name = new QLineEdit(this);
    styleInput(m_name, m_type + tr(" name *"), QStringLiteral("person"));
    col->addWidget(m_name);

    m_group = new QComboBox(this);
    styleCombo(m_group, tr("Group *"));
    // Each item carries the group id as qint64 data, which findData below and the activated
    // handler read back.
    for (const LedgerGroup &g : groups)
        m_group->addItem(g.name, QVariant::fromValue<qint64>(g.id));
    col->addWidget(m_group);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(10);
    m_mobile = new QLineEdit(this);
    styleInput(m_mobile, tr("Mobile"), QStringLiteral("call"));
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_opening = new QLineEdit(this);
    styleInput(m_opening, tr("Opening balance"), QStringLiteral("currency_rupee"));
    m_opening->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    pair->addWidget(m_mobile);
    pair->addWidget(m_opening);
    col->addLayout(pair);

    m_address = new QLineEdit(this);
    styleInput(m_address, tr("Address"), QStringLiteral("location_on"));
    col->addWidget(m_address);
    m_gst = new QLineEdit(this);
    styleInput(m_gst, tr("GST No"), QStringLiteral("badge"));
    col->addWidget(m_gst);

    m_billByBill = new QCheckBox(tr("Maintain bill-by-bill balance"), this);
    m_billByBill->setObjectName(m_billByBill->text());
    m_billByBill->setAccessibleName(m_billByBill->text());
    col->addWidget(m_billByBill);

    m_more = new QPushButton(this);
    m_more->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_more, QStringLiteral("text"));
    col->addWidget(m_more, 0, Qt::AlignLeft);

    // Location, PAN and pin code live in this container, which showOptional(false) hides at the
    // end of the constructor; hidden fields still count in the fingerprint and are still sent by
    // save().
    m_optional = new QWidget(this);
    auto *optional = new QVBoxLayout(m_optional);
    optional->setContentsMargins(0, 0, 0, 0);
    optional->setSpacing(12);
    m_location = new QLineEdit(m_optional);
    styleInput(m_location, tr("City / Location"));
    optional->addWidget(m_location);
    auto *taxRow = new QHBoxLayout;
    taxRow->setSpacing(10);
    m_pan = new QLineEdit(m_optional);
    styleInput(m_pan, tr("PAN"));
    m_pincode = new QLineEdit(m_optional);
    styleInput(m_pincode, tr("Pin code"));
    m_pincode->setInputMethodHints(Qt::ImhDigitsOnly);
    taxRow->addWidget(m_pan);
    taxRow->addWidget(m_pincode);
    optional->addLayout(taxRow);
    col->addWidget(m_optional);

    m_save = new BusyButton(tr("Save ") + m_type, QStringLiteral("check"), this);
    m_save->setObjectName(QStringLiteral("saveLedger"));
    m_save->setRingColor(AppColors::color(AppColors::accentInk));
    styleInlineFilledButton(m_save, 48);
    // The Save button is shown wrapped with a Ctrl+Enter hint, and saveOnCtrlEnter binds that
    // shortcut on the whole form to it.
    col->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
    KeyHint::saveOnCtrlEnter(this, m_save);
    WindowOverlay::markFirstField(m_name);

    // Editing prefills every field from the ledger. A zero opening balance leaves the field empty
    // so its placeholder shows, while any other value is written through ReportText::fixed2.
    if (m_ledger) {
        const LedgerParty &l = *m_ledger;
        m_name->setText(l.name);
        m_mobile->setText(l.mobile);
        m_address->setText(l.address);
        m_gst->setText(l.gst);
        if (l.openingBalance != 0)
            m_opening->setText(ReportText::fixed2(l.openingBalance));
        m_location->setText(l.location);
        m_pan->setText(l.pan);
        m_pincode->setText(l.pincode);
        m_billByBill->setChecked(l.billByBill);
        m_groupId = l.groupId;
    } else if (!groups.isEmpty()) {
        m_groupId = groups.first().id;
    }
    // A group no longer listed shows no choice, and is still what is sent.
    m_group->setCurrentIndex(m_groupId ? m_group->findData(QVariant::fromValue<qint64>(*m_groupId)) : -1);
    showOptional(false);

    // QComboBox::activated fires only on a user's choice, so m_groupId changes only when the user
    // picks a group; save() sends m_groupId rather than the combo's current index.
    connect(m_group, &QComboBox::activated, this,
            [this](int index) { m_groupId = m_group->itemData(index).value<qint64>(); });
    connect(m_more, &QPushButton::clicked, this, [this] { showOptional(!m_optionalShown); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Every state change runs showState, and the state's saved is re-emitted as this sheet's
    // saved, which the opener acts on.
    connect(m_state, &LedgerFormState::changed, this, &LedgerFormSheet::showState);
    connect(m_state, &LedgerFormState::saved, this, &LedgerFormSheet::saved);
    m_name->setFocus();
    // Taken after the prefill and the default group are set, so an untouched form, new or edited,
    // reports no changes.
    m_unchanged = fingerprint();
}

// The order here differs from setFields, which does not matter because a fingerprint is only ever
// compared with another fingerprint.
QString LedgerFormSheet::fingerprint() const
{
    const QStringList fields{m_name->text(),
                             m_mobile->text(),
                             m_opening->text(),
                             m_address->text(),
                             m_gst->text(),
                             m_location->text(),
                             m_pan->text(),
                             m_pincode->text(),
                             m_groupId ? QString::number(*m_groupId) : QString(),
                             m_billByBill->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    // The unit separator keeps neighbouring fields from running together: "ab" then "c" and "a"
    // then "bc" give different fingerprints.
    return fields.join(QChar(0x1f));
}

// Toggles the optional block and relabels the toggle with matching text and arrow. The object name
// stays "optionalDetails" while the text changes.
void LedgerFormSheet::showOptional(bool shown)
{
    m_optionalShown = shown;
    m_optional->setVisible(shown);
    m_more->setText(shown ? tr("Hide optional details") : tr("More optional details"));
    m_more->setIcon(Icons::icon(shown ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                AppColors::color(AppColors::focus), 20));
    m_more->setAccessibleName(m_more->text());
    m_more->setObjectName(QStringLiteral("optionalDetails"));
}

// An empty optional hides the box. An engaged but empty string still shows it, with no text.
void LedgerFormSheet::setError(const std::optional<QString> &text)
{
    m_error->setText(text.value_or(QString()));
    m_error->setAccessibleName(text.value_or(QString()));
    m_error->setVisible(text.has_value());
}

// Mirrors the state on every change: its error goes to the error box, and while it saves the Save
// button shows a busy ring with "Saving...".
void LedgerFormSheet::showState()
{
    setError(m_state->error());
    if (m_state->isSaving())
        m_save->setBusy(true, tr("Saving..."));
    else
        m_save->setBusy(false);
}

// A click during a running save goes straight to m_state->save() without passing the fields again,
// so edits made meanwhile are not sent by that click.
QCoro::Task<> LedgerFormSheet::save()
{
    if (m_state->isSaving())
        return m_state->save();
    m_state->setFields({m_name->text(), m_mobile->text(), m_address->text(), m_gst->text(), m_pan->text(),
                        m_pincode->text(), m_location->text(), m_opening->text(), m_billByBill->isChecked(),
                        m_groupId});
    // The QCoro task runs up to its first suspension when it is created. A refusal decided without
    // the server is therefore already in the state when the next lines check it.
    QCoro::Task<> saving = m_state->save();
    // An opening balance the state refused keeps its text, with the focus on it.
    if (!m_state->isSaving() && m_state->error() && !LedgerFormState::readOpening(m_opening->text()).ok())
        SnackBar::markField(m_opening);
    return saving;
}

// ============================== groups ==============================

LedgerMiniSheet::LedgerMiniSheet(const QString &title, const QString &hint, const QString &text, QWidget *parent)
    : QWidget(parent),
      m_initial(text)
{
    // m_initial keeps the opening text for hasChanges.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 8, 18, 18);
    col->setSpacing(12);
    col->addWidget(sheetTitle(title, this));
    m_field = new QLineEdit(this);
    styleInput(m_field, hint);
    m_field->setText(text);
    col->addWidget(m_field);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    m_save->setAccessibleName(tr("Save"));
    styleInlineFilledButton(m_save, 48);
    col->addWidget(m_save);
    // The trimmed text is emitted, so "  Retail " arrives as "Retail".
    connect(m_save, &QPushButton::clicked, this, [this] { emit saved(m_field->text().trimmed()); });
    // Return in the field clicks Save, so it takes the same path as a mouse click.
    connect(m_field, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    m_field->setFocus();
}

bool LedgerMiniSheet::hasChanges() const
{
    // Compares the untrimmed text, so adding only a trailing space still counts as a change even
    // though saved would send the same name.
    return m_field->text() != m_initial;
}

LedgerGroupManagerSheet::LedgerGroupManagerSheet(PosApi api, qint64 companyId, QString type, QList<LedgerGroup> groups,
                                                 QWidget *parent)
    : QWidget(parent),
      m_state(new LedgerGroupsState(std::move(api), companyId, type, std::move(groups), this)),
      m_type(std::move(type))
{
    // The list host, the ring and the Add button get their visibility and enabled state from
    // refresh(), which the constructor calls last.
    setObjectName(QStringLiteral("groupManager"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 8, 18, 18);
    col->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(sheetTitle(m_type + tr(" Groups"), this), 1);
    m_add = new QPushButton(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accentInk), 20), tr("Add"),
                            this);
    m_add->setObjectName(QStringLiteral("Add"));
    m_add->setAccessibleName(tr("Add"));
    styleInlineFilledButton(m_add);
    header->addWidget(m_add);
    col->addLayout(header);
    m_ring = new ProgressRing(28, AppColors::color(AppColors::focus), this);
    m_ring->setAccessibleName(tr("Saving"));
    col->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_listHost = new QWidget(this);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    col->addWidget(m_listHost);
    col->addStretch(1);
    // Add opens the name sheet with no group, which means a new group.
    connect(m_add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    connect(m_state, &LedgerGroupsState::changed, this, &LedgerGroupManagerSheet::refresh);
    // The groups shown stay; the ring goes and "Add" works again.
    connect(m_state, &LedgerGroupsState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    refresh();
}

void LedgerGroupManagerSheet::refresh()
{
    const bool busy = m_state->isBusy();
    // A save disables Add and rebuilds the cards, the focused Edit button with them: the keyboard
    // waits on the ring meanwhile (Esc still closes only this sheet) and comes back to the control
    // it was on, Add or the Edit of the same group, once the groups show again.
    QWidget *focused = QApplication::focusWidget();
    // Focus counts as this sheet's when it is on the sheet itself or on any descendant.
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    // The ring is skipped so that while busy, with the focus parked on it, a later refresh does
    // not forget which control had the focus first.
    if (hadFocus && focused != m_ring) {
        const QVariant id = focused->property(kGroupIdProperty);
        // Only Edit buttons carry the group id property, so any other focused control, Add
        // included, is remembered as none and gets Add back.
        m_focusGroup = id.isValid() ? std::optional<qint64>(id.value<qint64>()) : std::nullopt;
    }
    // The ring is shown and focused before Add is disabled and the cards are deleted, so the
    // keyboard focus never rests on a widget that is about to be disabled or destroyed.
    if (hadFocus && busy) {
        m_ring->setVisible(true);
        m_ring->setFocus(Qt::OtherFocusReason);
    }
    m_add->setEnabled(!busy);
    m_ring->setVisible(busy);
    m_listHost->setVisible(!busy);
    // Deleting each card also deletes its Edit button, so the pointers in m_editButtons are
    // cleared on the next line.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_editButtons.clear();
    // Cards are built even while busy; they stay hidden with the list host until the state is
    // idle.
    for (const LedgerGroup &g : m_state->groups()) {
        auto *card = new QFrame(m_listHost);
        card->setObjectName(QStringLiteral("groupCard"));
        ThemeRole::set(card, QStringLiteral("card"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 8, 8);
        auto *icon = new PlainLabel(card);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("folder"), 22, AppColors::color(AppColors::highlight), devicePixelRatioF()));
        row->addWidget(icon);
        auto *name = new PlainLabel(g.name, card);
        ThemeRole::set(name, QStringLiteral("strong"));
        row->addWidget(name, 1);
        auto *editButton = new QToolButton(card);
        editButton->setIcon(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::focus), 20));
        editButton->setAutoRaise(true);
        editButton->setCursor(Qt::PointingHandCursor);
        editButton->setToolTip(plainToolTip(tr("Edit ") + g.name));
        editButton->setAccessibleName(tr("Edit ") + g.name);
        editButton->setObjectName(tr("Edit ") + g.name);
        editButton->setProperty(kGroupIdProperty, QVariant::fromValue<qint64>(g.id));
        // g is captured by value, so the click renames the group as it was at this rebuild.
        connect(editButton, &QToolButton::clicked, this, [this, g] { edit(g); });
        row->addWidget(editButton);
        m_editButtons << editButton;
        m_list->addWidget(card);
    }
    // When idle, the focus goes to the Edit button of the remembered group, or to Add when that
    // group is no longer listed or none was remembered.
    if (hadFocus && !busy) {
        QWidget *back = m_add;
        for (QToolButton *b : std::as_const(m_editButtons)) {
            if (m_focusGroup && b->property(kGroupIdProperty).value<qint64>() == *m_focusGroup)
                back = b;
        }
        back->setFocus(Qt::OtherFocusReason);
    }
}

// Ignored while a save runs. A group gives "Edit Group" with its name filled in; none gives "New
// <type> Group" with an empty field.
void LedgerGroupManagerSheet::edit(const std::optional<LedgerGroup> &group)
{
    if (m_state->isBusy())
        return;
    auto *content = new LedgerMiniSheet(group ? tr("Edit Group") : tr("New ") + m_type + tr(" Group"), tr("Group name"),
                                        group ? group->name : QString());
    auto *sheet = new BottomSheet(this, content);
    // Esc and a click beside ask before a typed name is thrown away.
    sheet->setDiscardCheck([content = QPointer<LedgerMiniSheet>(content)] { return content && content->hasChanges(); });
    // The bottom sheet is closed before the save starts. The name arrives already trimmed, and an
    // empty group means a new group is created.
    connect(content, &LedgerMiniSheet::saved, this, [this, sheet, group](const QString &name) {
        sheet->done(1);
        saveGroup(group, name);
    });
    sheet->present();
}

QCoro::Task<> LedgerGroupManagerSheet::saveGroup(std::optional<LedgerGroup> group, QString name)
{
    return m_state->save(std::move(group), std::move(name));
}

// ============================== detail ==============================

namespace {

// Inner padding above and below the text and at the right of the amount column.
constexpr int kTilePad = 12;

// One statement line: a coloured bar, type and voucher, date and narration, the amount and balance.
class StatementTileDelegate : public ReportRowDelegate<LedgerStatementItem>
{
public:
    using ReportRowDelegate<LedgerStatementItem>::ReportRowDelegate;
    // Row heights depend on the font, so cached heights are cleared and measured again with the
    // new one.
    void setFont(const QFont &font)
    {
        m_font = font;
        clearHeights();
    }

protected:
    // Every row has the same height: twice the pad, the body line, a 4 px gap and the caption
    // line. With a 20 px body and a 16 px caption that is 24 + 20 + 4 + 16 = 64.
    int rowHeight(const LedgerStatementItem &, int) const override
    {
        QFont title = m_font;
        title.setPixelSize(TextSize::body);
        QFont small = m_font;
        small.setPixelSize(TextSize::caption);
        return kTilePad * 2 + QFontMetrics(title).height() + 4 + QFontMetrics(small).height();
    }

    // A selected row gets a focus-coloured outline and a hovered row a muted fill. The left bar
    // uses the accent colour when there is a credit and the warning colour otherwise, a row with
    // neither side included.
    void paintRow(QPainter *p, const QRect &rect, const LedgerStatementItem &r,
                  const ReportRowState &state) const override
    {
        QFont title = m_font;
        title.setPixelSize(TextSize::body);
        title.setBold(true);
        QFont small = m_font;
        small.setPixelSize(TextSize::caption);
        QFont amount = m_font;
        amount.setPixelSize(TextSize::body);
        amount.setBold(true);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(
            QPen(state.selected ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::accentLine), 1));
        p->setBrush(state.hovered ? AppColors::color(AppColors::surfaceMuted) : AppColors::color(AppColors::surface));
        p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p->setPen(Qt::NoPen);
        p->setBrush(Money::signOf(r.credit) > 0 ? AppColors::color(AppColors::accent)
                                                : AppColors::color(AppColors::warning));
        p->drawRoundedRect(QRectF(rect.x() + 8, rect.y() + 10, 4, rect.height() - 20), 2, 2);

        // The right column of 150 px holds the amount and the balance; the text column takes the
        // rest but never less than 40. A 400 px row gives 400 - 22 - 150 - 12 = 216.
        const int right = 150;
        const int x = rect.x() + 22;
        const int textWidth = qMax(40, rect.width() - 22 - right - kTilePad);
        const int titleH = QFontMetrics(title).height();
        const int smallH = QFontMetrics(small).height();
        int y = rect.y() + kTilePad;
        p->setFont(title);
        p->setPen(AppColors::color(AppColors::ink));
        p->drawText(QRect(x, y, textWidth, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(r.type + QLatin1Char(' ') + r.voucherNo, Qt::ElideRight, textWidth));
        p->setFont(small);
        p->setPen(AppColors::color(AppColors::mutedInk));
        p->drawText(QRect(x, y + titleH + 4, textWidth, smallH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(joinDot({ledgerStatementDate(r.date), r.narration}), Qt::ElideRight,
                                                textWidth));

        // QRect::right() is x + width - 1, so the +1 makes the column's right edge fall exactly
        // kTilePad inside the tile.
        const QRect column(rect.right() - kTilePad - right + 1, y, right, titleH);
        p->setFont(amount);
        // A debit amount is drawn in the warning colour and anything else in the accent colour;
        // the same debit test picks the text in statementAmount.
        const bool debit = Money::signOf(r.debit) > 0;
        p->setPen(debit ? AppColors::color(AppColors::warning) : AppColors::color(AppColors::accent));
        p->drawText(column, Qt::AlignRight | Qt::AlignVCenter, statementAmount(r));
        p->setFont(small);
        p->setPen(AppColors::color(AppColors::mutedInk));
        p->drawText(QRect(column.x(), y + titleH + 4, right, smallH), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Bal ") + AppFormatters::currency(r.balance));
        p->restore();
    }

private:
    QFont m_font;
};

// A label over a value on a light tint; highlighted in orange.
QWidget *infoPill(const QString &label, const QString &value, bool highlight, QWidget *parent)
{
    // Tone is warning when highlighted and accent otherwise. The value label's object name is the
    // label text, and its accessible name reads "label: value".
    const ThemeRole::Tone tone = highlight ? ThemeRole::Tone::Warning : ThemeRole::Tone::Accent;
    auto *pill = new QFrame(parent);
    pill->setObjectName(QStringLiteral("infoPill"));
    ThemeRole::setTone(pill, tone);
    ThemeRole::setRadius(pill, ThemeRole::Radius::Medium);
    auto *col = new QVBoxLayout(pill);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(2);
    col->addWidget(ThemeRole::label(label, QStringLiteral("note"), tone, pill));
    auto *v = new PlainLabel(value, pill);
    v->setObjectName(label);
    v->setAccessibleName(label + QStringLiteral(": ") + value);
    ThemeRole::set(v, QStringLiteral("heading"));
    ThemeRole::setTone(v, highlight ? ThemeRole::Tone::Warning : ThemeRole::Tone::Deep);
    col->addWidget(v);
    return pill;
}

} // namespace

// m_state is built from session.companyId and ledger.id before those parameters are moved into
// m_session and m_ledger. This holds only because m_state is declared first in the class, so
// reordering the members would read moved-from values. The row model gets accessibleText to
// describe each row.
LedgerDetailSheet::LedgerDetailSheet(PosApi api, Session session, Platform platform, LedgerParty ledger,
                                     QWidget *parent)
    : QWidget(parent),
      m_state(new LedgerStatementState(std::move(api), session.companyId, ledger.id, this)),
      m_session(std::move(session)),
      m_platform(std::move(platform)),
      m_ledger(std::move(ledger)),
      m_rows(new LedgerStatementModel(accessibleText, this))
{
    setObjectName(QStringLiteral("ledgerDetail"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(12);

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("ledgerHeader"));
    ThemeRole::set(card, QStringLiteral("card"));
    auto *cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 14, 14, 14);
    cardCol->setSpacing(6);
    auto *name = new PlainLabel(m_ledger.name, card);
    name->setObjectName(QStringLiteral("ledgerName"));
    name->setWordWrap(true);
    ThemeRole::set(name, QStringLiteral("heading"));
    cardCol->addWidget(name);
    // A line joining the type, the group name and the mobile number.
    m_details = new PlainLabel(joinDot({m_ledger.type, m_ledger.groupName, m_ledger.mobile}), card);
    m_details->setObjectName(QStringLiteral("ledgerDetails"));
    ThemeRole::set(m_details, QStringLiteral("body"));
    ThemeRole::setTone(m_details, Tone::Muted);
    cardCol->addWidget(m_details);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(10);
    // The opening balance sits on the accent tint, and the current balance is highlighted on the
    // warning tint.
    pills->addWidget(infoPill(tr("Opening"), AppFormatters::currency(m_ledger.openingBalance), false, card));
    pills->addWidget(infoPill(tr("Current Balance"), AppFormatters::currency(m_ledger.currentBalance), true, card));
    cardCol->addLayout(pills);
    col->addWidget(card);

    auto *bar = new QHBoxLayout;
    auto *heading = new PlainLabel(tr("Ledger Statement"), this);
    ThemeRole::set(heading, QStringLiteral("heading"));
    ThemeRole::setTone(heading, ThemeRole::Tone::Deep);
    bar->addWidget(heading, 1);
    m_fullStatement =
        new QPushButton(Icons::icon(QStringLiteral("open_in_new"), AppColors::color(AppColors::accent), 18),
                        tr("Full Statement"), this);
    m_fullStatement->setObjectName(QStringLiteral("Full Statement"));
    m_fullStatement->setAccessibleName(tr("Full Statement"));
    m_fullStatement->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_fullStatement, QStringLiteral("text"));
    bar->addWidget(m_fullStatement);
    // The entry values "print" and "share" are the strings that printOrShare receives from
    // triggered.
    m_actions = new ExportMenuButton(QString(), AppColors::color(AppColors::accentDeep),
                                     AppColors::color(AppColors::accentSoft), this);
    m_actions->setObjectName(QStringLiteral("Statement actions"));
    m_actions->setAccessibleName(tr("Statement actions"));
    m_actions->setToolTip(tr("Statement actions"));
    m_actions->setIconName(QStringLiteral("ios_share"), AppColors::color(AppColors::accentDeep));
    m_actions->setRingColor(AppColors::color(AppColors::focus));
    m_actions->addEntry(tr("Print Statement"), QStringLiteral("print"), QStringLiteral("print"));
    m_actions->addEntry(tr("PDF / Share"), QStringLiteral("share"), QStringLiteral("picture_as_pdf"));
    bar->addWidget(m_actions);
    col->addLayout(bar);

    // A stacked body with four pages, loading, error, empty and list. The first page added,
    // loading, shows until the state first changes.
    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    m_loadingView = new QWidget(bodyHost);
    auto *loadingCol = new QVBoxLayout(m_loadingView);
    auto *ring = new ProgressRing(28, AppColors::color(AppColors::focus), m_loadingView);
    ring->setAccessibleName(tr("Loading statement"));
    loadingCol->addWidget(ring, 0, Qt::AlignCenter);
    m_errorView = new ErrorView({}, bodyHost);
    m_errorView->setActionText(tr("Retry"));
    m_emptyView = new EmptyView(tr("No ledger found") + QLatin1Char('\n') + tr("Tap Add to create your first ledger."),
                                QStringLiteral("inbox"), AppColors::color(AppColors::hint), bodyHost);
    m_list = new ReportListView(bodyHost);
    m_list->setObjectName(QStringLiteral("Statement"));
    m_list->setAccessibleName(tr("Statement"));
    m_list->viewport()->setAutoFillBackground(false);
    auto *delegate = new StatementTileDelegate(m_list);
    // The delegate takes the list's font once, here; later font changes to the list do not reach
    // it.
    delegate->setFont(m_list->font());
    delegate->setRowMargins(QMargins(0, 4, 0, 4));
    m_list->setRowModel(m_rows, delegate);
    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_errorView);
    m_body->addWidget(m_emptyView);
    m_body->addWidget(m_list);
    col->addWidget(bodyHost, 1);

    connect(m_errorView, &ErrorView::retry, this, [this] { load(); });
    connect(m_fullStatement, &QPushButton::clicked, this, &LedgerDetailSheet::openFullStatement);
    connect(m_actions, &ExportMenuButton::triggered, this, [this](const QString &value) { printOrShare(value); });
    // Loading shows the ring and an error shows its text with Retry. Otherwise the model's rows
    // are replaced with the loaded ones (none counts as empty), and the empty view shows when
    // there are no rows.
    connect(m_state, &LoadState::changed, this, [this] {
        if (m_state->isLoading()) {
            m_body->setCurrentWidget(m_loadingView);
        } else if (const std::optional<QString> error = m_state->error()) {
            m_errorView->setText(*error);
            m_body->setCurrentWidget(m_errorView);
        } else {
            const QList<LedgerStatementItem> rows = m_state->rows().value_or(QList<LedgerStatementItem>());
            m_rows->clear();
            m_rows->append(rows);
            m_body->setCurrentWidget(rows.isEmpty() ? m_emptyView : static_cast<QWidget *>(m_list));
        }
    });
    // The statement starts loading as soon as the sheet is built.
    load();
}

QCoro::Task<> LedgerDetailSheet::load()
{
    co_await m_state->load();
}

// Reports the current page by identity; the only page left, the list, is "content".
QString LedgerDetailSheet::bodyView() const
{
    QWidget *current = m_body->currentWidget();
    if (current == m_loadingView)
        return QStringLiteral("loading");
    if (current == m_errorView)
        return QStringLiteral("error");
    if (current == m_emptyView)
        return QStringLiteral("empty");
    return QStringLiteral("content");
}

QCoro::Task<> LedgerDetailSheet::printOrShare(QString action)
{
    // Ignored while an export runs or when the model holds no rows.
    if (m_busy || m_rows->rows().isEmpty())
        co_return;
    m_busy = true;
    // The awaits below may outlive the sheet, so m_busy is reset only if the sheet still exists.
    QPointer<LedgerDetailSheet> self(this);
    const QString fileName = ledgerStatementFileName(m_ledger.name, m_ledger.id);
    const ReportExporter exporter(this, m_platform.pdfPrint, m_platform.share);
    // The lambda copies the ledger and the rows, so the PDF is built off the UI thread from a
    // snapshot taken here.
    ReportExporter::Build build = [ledger = m_ledger, rows = m_rows->rows()]() -> QCoro::Task<QByteArray> {
        co_return co_await ExportRun::offThread([ledger, rows] { return ledgerStatementPdf(ledger, rows); });
    };
    // Only "print" prints; any other value shares. The action button is passed to the exporter
    // along with the build.
    if (action == u"print")
        co_await exporter.printPdf(std::move(build), fileName, m_actions);
    else
        co_await exporter.sharePdf(std::move(build), fileName, m_actions);
    if (self)
        m_busy = false;
}

void LedgerDetailSheet::openFullStatement()
{
    // The page goes over the screen that opened the sheet, with no period of its own.
    auto *page =
        new PartyStatementScreen(m_state->api(), m_session, m_platform, m_ledger.id, m_ledger.type, m_ledger.name);
    // The page is pushed from the anchor, or from the sheet itself when no anchor is set or the
    // anchor is gone, and closeRequested is emitted first.
    QWidget *from = m_pageAnchor ? m_pageAnchor.data() : this;
    emit closeRequested();
    Router::pushPageFrom(from, page);
}

// Joins the type and voucher, the date, the trimmed narration, the amount and "Bal" with the
// balance, using commas. An empty date and a blank narration are left out, so "Sale 12" with a
// blank narration reads "Sale 12, date, amount, Bal …".
QString LedgerDetailSheet::accessibleText(const LedgerStatementItem &r)
{
    QStringList parts{r.type + QLatin1Char(' ') + r.voucherNo};
    const QString date = ledgerStatementDate(r.date);
    if (!date.isEmpty())
        parts << date;
    if (!r.narration.trimmed().isEmpty())
        parts << r.narration.trimmed();
    parts << statementAmount(r) << QStringLiteral("Bal ") + AppFormatters::currency(r.balance);
    return parts.join(QStringLiteral(", "));
}
