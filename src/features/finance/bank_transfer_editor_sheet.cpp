/*
 * Builds the sheet that creates or edits a cash/bank entry of one of three types: a deposit from
 * cash into a bank, a withdrawal from a bank to cash, or a contra transfer between two banks. The
 * constructor derives the opening type, bank ids, amount and date from the input row and its
 * counterpart row, then builds the widgets. Each user change updates a member and calls refresh,
 * which refills the bank pickers and redraws the balance preview and warning from those members.
 * takeFields checks the picks and hands the save state only the ids the type uses. open shows the
 * sheet in a ReportSheet and yields true only when a save closes it.
 */
#include "features/finance/bank_transfer_editor_sheet.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/books_filter_panel.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"
#include "shared/widgets/zero_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

namespace {

// This exact string is the deposit type's value. normalizeType maps a missing or unknown type to
// it.
const QString kDeposit = QStringLiteral("Deposite");
const QString kWithdraw = QStringLiteral("Withdraw");
const QString kContra = QStringLiteral("Contra");

// The label serves as object name and accessible name, so a picker can be found by the text shown
// above it.
QComboBox *bankCombo(const QString &label, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(label);
    box->setAccessibleName(label);
    box->setMinimumHeight(38);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(18);
    return box;
}

} // namespace

BankTransferEditorSheet::BankTransferEditorSheet(PosApi api, Session session, Input input, QWidget *parent)
    : EntryEditorSheet(SnackBar::Error, parent),
      m_state(new BankTransferSaveState(std::move(api), std::move(session), this)),
      m_input(std::move(input))
{
    setObjectName(QStringLiteral("bankTransferEditor"));
    const std::optional<CashBankBookRow> &row = m_input.row;
    const std::optional<CashBankBookRow> &other = m_input.otherRow;

    // ---- opening values ----
    std::optional<QString> asked = m_input.entry;
    if (!asked && row)
        asked = row->transactionType;
    m_type = normalizeType(asked);
    // A new entry starts on the current date.
    m_date = row ? row->date : DateTime(QDateTime::currentDateTime());
    if (m_type == kContra) {
        // A contra row's own bank is the source if money left it and the destination if money
        // entered it.
        if (row && row->amountOut > 0)
            m_fromBankId = row->bankId;
        if (row && row->amountIn > 0)
            m_toBankId = row->bankId;
        if (row) {
            // An edit: the other side of the transfer names the other bank; never guess it.
            if (other && other->amountOut > 0 && !m_fromBankId)
                m_fromBankId = other->bankId;
            if (other && other->amountIn > 0 && !m_toBankId)
                m_toBankId = other->bankId;
        } else {
            // A new contra starts with the first bank as source and the first different bank as
            // destination. With only one bank, the destination stays empty.
            m_fromBankId = firstBankId();
            m_toBankId = firstBankId(m_fromBankId);
        }
    } else if (row) {
        // A deposit or withdraw row without a bank takes the counterpart row's bank, if there is a
        // counterpart.
        m_bankId = row->bankId ? row->bankId : (other ? other->bankId : std::nullopt);
    } else {
        m_bankId = firstBankId();
    }

    // ---- the form ----
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 18);
    col->setSpacing(12);

    m_types = new BookSegments({{tr("Deposit"), kDeposit}, {tr("Withdraw"), kWithdraw}, {tr("Contra"), kContra}},
                               m_type, this);
    m_types->setObjectName(QStringLiteral("entryType"));
    connect(m_types, &BookSegments::chosen, this, [this](const QString &t) { chooseType(t); });
    col->addWidget(m_types);

    m_contraBox = new QWidget(this);
    auto *contra = new QVBoxLayout(m_contraBox);
    contra->setContentsMargins(0, 0, 0, 0);
    contra->addWidget(ThemeRole::label(tr("From Bank"), QStringLiteral("strong"), m_contraBox));
    m_fromBox = bankCombo(tr("From Bank"), m_contraBox);
    contra->addWidget(m_fromBox);
    contra->addWidget(ThemeRole::label(tr("To Bank"), QStringLiteral("strong"), m_contraBox));
    m_toBox = bankCombo(tr("To Bank"), m_contraBox);
    contra->addWidget(m_toBox);
    col->addWidget(m_contraBox);
    m_singleBox = new QWidget(this);
    auto *single = new QVBoxLayout(m_singleBox);
    single->setContentsMargins(0, 0, 0, 0);
    single->addWidget(ThemeRole::label(tr("Bank"), QStringLiteral("strong"), m_singleBox));
    m_bankBox = bankCombo(tr("Bank"), m_singleBox);
    single->addWidget(m_bankBox);
    col->addWidget(m_singleBox);
    // Items carry bank ids as data. Index -1, or an item without data, yields no id.
    const auto idOf = [](QComboBox *box, int index) -> std::optional<qint64> {
        const QVariant v = box->itemData(index);
        return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    };
    // activated fires only on a user pick, not when refresh sets the current index, so refilling
    // the boxes does not call these handlers again.
    connect(m_bankBox, &QComboBox::activated, this, [this, idOf](int i) { chooseBank(idOf(m_bankBox, i)); });
    connect(m_fromBox, &QComboBox::activated, this, [this, idOf](int i) { chooseFromBank(idOf(m_fromBox, i)); });
    connect(m_toBox, &QComboBox::activated, this, [this, idOf](int i) { chooseToBank(idOf(m_toBox, i)); });

    col->addWidget(ThemeRole::label(tr("Amount"), QStringLiteral("strong"), this));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Amount"));
    m_amount->setAccessibleName(tr("Amount"));
    m_amount->setMinimumHeight(40);
    // An edit shows the absolute net amount to two decimals. The direction comes from the type,
    // not from the sign.
    m_amount->setText(row ? AppFormatters::fixed2(std::abs(row->netAmount)) : QStringLiteral("0.00"));
    m_amount->addAction(Icons::icon(QStringLiteral("currency_rupee"), AppColors::color(AppColors::ink), 18),
                        QLineEdit::LeadingPosition);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ZeroField::selectOnFocus(m_amount);
    // Every keystroke redraws the preview and the warning against the new amount.
    connect(m_amount, &QLineEdit::textChanged, this, [this] { refresh(); });
    col->addWidget(m_amount);

    m_dateRow = new QPushButton(this);
    m_dateRow->setObjectName(QStringLiteral("Date"));
    m_dateRow->setAccessibleName(tr("Date"));
    m_dateRow->setIcon(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::focus), 20));
    // Right-to-left puts the calendar icon after the text.
    m_dateRow->setLayoutDirection(Qt::RightToLeft);
    m_dateRow->setCursor(Qt::PointingHandCursor);
    // Read as the field it stands for among the other fields, not as a filled button.
    ThemeRole::set(m_dateRow, QStringLiteral("field"));
    connect(m_dateRow, &QPushButton::clicked, this, [this] { pickDate(); });
    col->addWidget(m_dateRow);

    col->addWidget(ThemeRole::label(tr("Narration"), QStringLiteral("strong"), this));
    m_narration = new QPlainTextEdit(this);
    m_narration->setObjectName(QStringLiteral("Narration"));
    m_narration->setAccessibleName(tr("Narration"));
    m_narration->setPlaceholderText(tr("Optional note"));
    m_narration->setTabChangesFocus(true);
    m_narration->setFixedHeight(64);
    m_narration->setPlainText(row ? row->narration : QString());
    col->addWidget(m_narration);

    auto *previewBox = new QFrame(this);
    previewBox->setObjectName(QStringLiteral("balancePreview"));
    ThemeRole::set(previewBox, QStringLiteral("band"));
    m_preview = new QVBoxLayout(previewBox);
    m_preview->setContentsMargins(12, 10, 12, 10);
    m_preview->setSpacing(6);
    col->addWidget(previewBox);

    m_warning = new PlainLabel(this);
    m_warning->setObjectName(QStringLiteral("entryWarning"));
    m_warning->setAccessibleDescription(tr("warning"));
    m_warning->setWordWrap(true);
    ThemeRole::set(m_warning, QStringLiteral("body"));
    ThemeRole::setTone(m_warning, Tone::Warning);
    col->addWidget(m_warning);

    m_save = new BusyButton(tr("Save Entry"), QStringLiteral("save"), this);
    m_save->setObjectName(QStringLiteral("Save Entry"));
    m_save->setMinimumHeight(44);
    bindSave(m_state, m_save, tr("Saving..."));
    col->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
    KeyHint::saveOnCtrlEnter(this, m_save);
    WindowOverlay::markFirstField(m_amount);

    // The form is filled and drawn before markUnchanged, so the starting state is taken from the
    // opening values.
    refresh();
    markUnchanged();
}

QString BankTransferEditorSheet::fingerprint() const
{
    const auto id = [](std::optional<qint64> v) { return v ? QString::number(*v) : QString(); };
    // Includes all three bank ids, even the ones the current type does not send, and only the day
    // of the date.
    const QStringList fields{m_type,
                             id(m_bankId),
                             id(m_fromBankId),
                             id(m_toBankId),
                             m_amount->text(),
                             m_date.value().date().toString(Qt::ISODate),
                             m_narration->toPlainText()};
    // Joined with the 0x1f unit separator, so field boundaries cannot blur when one field's text
    // ends like another begins.
    return fields.join(QChar(0x1f));
}

QCoro::Task<bool> BankTransferEditorSheet::open(QWidget *anchor, PosApi api, Session session, Input input)
{
    const bool edit = input.row.has_value();
    auto *sheet = new ReportSheet(edit ? tr("Edit Entry") : tr("New Cash / Bank Entry"));
    sheet->setMaxHeightFactor(0.86);
    auto *editor = new BankTransferEditorSheet(std::move(api), std::move(session), std::move(input), sheet);
    // Only a save finishes the sheet with 1; any other close makes open yield false.
    QObject::connect(editor, &BankTransferEditorSheet::saved, sheet, [sheet] { sheet->finish(1); });
    editor->guardWaysOut(sheet);
    sheet->bodyLayout()->addWidget(editor);
    const int result = co_await sheet->exec(anchor);
    co_return result == 1;
}

QString BankTransferEditorSheet::normalizeType(const std::optional<QString> &type)
{
    // Case is ignored: "CONTRA" gives Contra, and anything else, including no type, gives deposit.
    const QString t = type.value_or(kDeposit).toLower();
    if (t == u"withdraw")
        return kWithdraw;
    if (t == u"contra")
        return kContra;
    return kDeposit;
}

QString BankTransferEditorSheet::heading() const
{
    return m_input.row ? tr("Edit Entry") : tr("New Cash / Bank Entry");
}

QList<CashBankAccountSummary> BankTransferEditorSheet::banks() const
{
    // Accounts that are not cash and have a bank id. Their order sets the default picks and the
    // order of the pickers.
    QList<CashBankAccountSummary> out;
    for (const CashBankAccountSummary &a : m_input.accounts)
        if (a.scope != u"cash" && a.bankId)
            out << a;
    return out;
}

const CashBankAccountSummary *BankTransferEditorSheet::cash() const
{
    // Returns the first cash account, pointing into m_input.accounts, or null if there is none.
    for (const CashBankAccountSummary &a : m_input.accounts)
        if (a.scope == u"cash")
            return &a;
    return nullptr;
}

const CashBankAccountSummary *BankTransferEditorSheet::bank(std::optional<qint64> id) const
{
    // Null for no id or for an id that no bank account carries.
    for (const CashBankAccountSummary &a : m_input.accounts)
        if (a.scope != u"cash" && a.bankId && id && a.bankId == id)
            return &a;
    return nullptr;
}

std::optional<qint64> BankTransferEditorSheet::firstBankId(std::optional<qint64> other) const
{
    // For example, banks 4 and 7 with other 4 give 7; with only bank 4 the result is no id.
    for (const CashBankAccountSummary &a : banks())
        if (!other || a.bankId != other)
            return a.bankId;
    return std::nullopt;
}

double BankTransferEditorSheet::amountValue() const
{
    // Text that does not read moves nothing in the preview; a save refuses it.
    return amountReading().value.value_or(0.0);
}

double BankTransferEditorSheet::afterBalance(const CashBankAccountSummary *account) const
{
    // A missing account previews as 0.
    if (!account)
        return 0;
    const double amount = amountValue();
    const double closing = account->closingBalance;
    // A deposit moves money from cash to the bank and a withdrawal from the bank to cash, while a
    // contra leaves cash alone. For example, cash 1000 with a deposit of 300 previews 700.
    if (account->scope == u"cash") {
        if (m_type == kDeposit)
            return closing - amount;
        if (m_type == kWithdraw)
            return closing + amount;
        return closing;
    }
    // A bank that is not involved in the current type keeps its closing balance.
    if (m_type == kDeposit && account->bankId == m_bankId)
        return closing + amount;
    if (m_type == kWithdraw && account->bankId == m_bankId)
        return closing - amount;
    if (m_type == kContra && account->bankId == m_fromBankId)
        return closing - amount;
    if (m_type == kContra && account->bankId == m_toBankId)
        return closing + amount;
    return closing;
}

QString BankTransferEditorSheet::warning() const
{
    const double amount = amountValue();
    // A missing account counts as balance 0, so any positive amount warns. Only the side the money
    // leaves is checked. The text is only shown; takeFields does not check it.
    const auto closing = [](const CashBankAccountSummary *a) { return a ? a->closingBalance : 0.0; };
    if (m_type == kDeposit && closing(cash()) < amount)
        return tr("Deposit is higher than current cash balance.");
    if (m_type == kWithdraw && closing(bank(m_bankId)) < amount)
        return tr("Withdraw is higher than selected bank balance.");
    if (m_type == kContra && closing(bank(m_fromBankId)) < amount)
        return tr("Transfer is higher than source bank balance.");
    return {};
}

QStringList BankTransferEditorSheet::previewLines() const
{
    QStringList out;
    // The same before-and-after lines that refresh draws, as plain text. Labels fall back to
    // generic names when no bank is picked.
    const auto line = [this, &out](const QString &label, const CashBankAccountSummary *a) {
        out << label + QStringLiteral(": ") + AppFormatters::currency(a ? a->closingBalance : 0)
                + QStringLiteral(" -> ") + AppFormatters::currency(afterBalance(a));
    };
    line(tr("Cash"), cash());
    if (m_type == kContra) {
        const CashBankAccountSummary *from = bank(m_fromBankId);
        const CashBankAccountSummary *to = bank(m_toBankId);
        line(from ? from->accountName : tr("From Bank"), from);
        line(to ? to->accountName : tr("To Bank"), to);
    } else {
        const CashBankAccountSummary *b = bank(m_bankId);
        line(b ? b->accountName : tr("Bank"), b);
    }
    return out;
}

void BankTransferEditorSheet::fillBankBox(QComboBox *box, std::optional<qint64> held,
                                          std::optional<qint64> excludeId) const
{
    // Signals are blocked while the list is cleared and refilled, so the rebuild emits none of the
    // box's signals.
    const QSignalBlocker block(box);
    box->clear();
    int current = -1;
    for (const CashBankAccountSummary &a : banks()) {
        // The destination box leaves out the source bank, so the lists never offer the same bank
        // on both sides.
        if (excludeId && a.bankId == excludeId)
            continue;
        if (held && a.bankId == held)
            current = box->count();
        // banks() keeps only accounts with an id, so every item carries one.
        box->addItem(a.accountName + QStringLiteral(" - ") + AppFormatters::currency(a.closingBalance), *a.bankId);
    }
    // A held bank that is not offered shows no choice and is still sent.
    box->setCurrentIndex(current);
}

void BankTransferEditorSheet::refresh()
{
    // refresh needs every widget, and m_save is the last one built. Until it exists, calls do
    // nothing.
    if (!m_save)
        return;
    m_types->setSelected(m_type);
    const bool contra = m_type == kContra;
    m_contraBox->setVisible(contra);
    m_singleBox->setVisible(!contra);
    // All three boxes are refilled even when hidden, so switching type shows the picks that are
    // held.
    fillBankBox(m_fromBox, m_fromBankId, std::nullopt);
    fillBankBox(m_toBox, m_toBankId, m_fromBankId);
    fillBankBox(m_bankBox, m_bankId, std::nullopt);
    const QString day = ReportText::displayDate(m_date);
    m_dateRow->setText(tr("Date") + QStringLiteral("\n") + day);
    m_dateRow->setAccessibleDescription(day);

    // The preview is torn down and rebuilt on every refresh. Both the row widget and its layout
    // item are deleted.
    while (QLayoutItem *item = m_preview->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addLine = [this](const QString &label, const CashBankAccountSummary *a) {
        const double before = a ? a->closingBalance : 0;
        const double after = afterBalance(a);
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *name = new PlainLabel(label, row);
        ThemeRole::set(name, QStringLiteral("strong"));
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *values =
            new PlainLabel(AppFormatters::currency(before) + QStringLiteral(" -> ") + AppFormatters::currency(after),
                           row);
        // A balance that would go below zero gets the warning tone.
        ThemeRole::setTone(values, after < 0 ? ThemeRole::Tone::Warning : ThemeRole::Tone::Muted);
        h->addWidget(name, 1);
        h->addWidget(values);
        m_preview->addWidget(row);
    };
    addLine(tr("Cash"), cash());
    if (contra) {
        const CashBankAccountSummary *from = bank(m_fromBankId);
        const CashBankAccountSummary *to = bank(m_toBankId);
        addLine(from ? from->accountName : tr("From Bank"), from);
        addLine(to ? to->accountName : tr("To Bank"), to);
    } else {
        const CashBankAccountSummary *b = bank(m_bankId);
        addLine(b ? b->accountName : tr("Bank"), b);
    }
    const QString warn = warning();
    m_warning->setText(warn);
    m_warning->setVisible(!warn.isEmpty());
}

void BankTransferEditorSheet::chooseType(const QString &type)
{
    m_type = normalizeType(type);
    // Bank picks carry across types. Switching to contra uses the single bank as source if none is
    // held, and switching back uses the source if no single bank is held. Held ids are never
    // cleared here, so switching back restores them.
    if (m_type == kContra) {
        if (!m_fromBankId)
            m_fromBankId = m_bankId ? m_bankId : firstBankId();
        if (!m_toBankId)
            m_toBankId = firstBankId(m_fromBankId);
    } else if (!m_bankId) {
        m_bankId = m_fromBankId ? m_fromBankId : firstBankId();
    }
    refresh();
}

void BankTransferEditorSheet::chooseBank(std::optional<qint64> id)
{
    m_bankId = id;
    refresh();
}

void BankTransferEditorSheet::chooseFromBank(std::optional<qint64> id)
{
    m_fromBankId = id;
    // Choosing the current destination as source clears the destination. The pair then has to be
    // picked again from a list that excludes the source.
    if (m_toBankId && m_toBankId == id)
        m_toBankId.reset();
    refresh();
}

void BankTransferEditorSheet::chooseToBank(std::optional<qint64> id)
{
    m_toBankId = id;
    refresh();
}

bool BankTransferEditorSheet::takeFields(double amount)
{
    // Each refusal shows a message, marks the offending field where there is one, and returns
    // false.
    if (banks().isEmpty()) {
        toast(tr("Create a bank account first"));
        return false;
    }
    const bool contra = m_type == kContra;
    if (contra) {
        if (!m_fromBankId || !m_toBankId) {
            toast(tr("Select from and to bank"));
            // Marks the box that is still empty: the From box first, then the To box.
            SnackBar::markField(m_fromBankId ? m_toBox : m_fromBox);
            return false;
        }
        // Ids taken from an edited row never passed through the pickers, so equal ids are caught
        // here.
        if (*m_fromBankId == *m_toBankId) {
            toast(tr("From and to bank must be different"));
            SnackBar::markField(m_toBox);
            return false;
        }
    } else if (!m_bankId) {
        toast(tr("Select bank"));
        SnackBar::markField(m_bankBox);
        return false;
    }
    // Only the ids the type uses go out; the others stay held for a switch back.
    const std::optional<qint64> bankId = contra ? std::nullopt : m_bankId;
    const std::optional<qint64> fromId = contra ? m_fromBankId : std::nullopt;
    const std::optional<qint64> toId = contra ? m_toBankId : std::nullopt;
    const QString narration = m_narration->toPlainText().trimmed();
    // An edit sends the row's id and a new entry sends none. The caller passes the amount in
    // already read.
    m_state->setFields({m_input.row ? std::optional<qint64>(m_input.row->rowId) : std::nullopt, m_type, bankId, fromId,
                        toId, amount, m_date, narration});
    return true;
}
