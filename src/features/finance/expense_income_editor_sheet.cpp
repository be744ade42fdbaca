/*
 * Implements the expense / income editor and opens it in a sheet. The constructor seeds type,
 * mode, bank and date from the edited item or from defaults, builds the fields and wires each
 * choice to a chooser that stores it and calls refresh(). refresh() makes the controls match the
 * stored values. takeFields() checks the bank and hands the fields to the save state, and
 * fingerprint() gives the baseline for unsaved changes. open() resolves true only when a save
 * closed the sheet.
 */
#include "features/finance/expense_income_editor_sheet.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/number_input.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/books_filter_panel.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/accessibility.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stored mode values; the combo shows translated labels and carries these as item data.
const QString kCash = QStringLiteral("Cash");
const QString kOnline = QStringLiteral("Online");

// The label is used as the field's object name and accessible name.
QLineEdit *field(const QString &label, QWidget *parent)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(label);
    f->setAccessibleName(label);
    f->setMinimumHeight(40);
    return f;
}

} // namespace

ExpenseIncomeEditorSheet::ExpenseIncomeEditorSheet(PosApi api, Session session, Input input, QWidget *parent)
    : EntryEditorSheet(SnackBar::Normal, parent),
      m_state(new ExpenseIncomeSaveState(std::move(api), std::move(session), this)),
      m_input(std::move(input))
{
    setObjectName(QStringLiteral("expenseIncomeEditor"));
    const std::optional<ExpenseIncomeItem> &item = m_input.item;
    // Editing an entry: its own values seed the editor. A new entry starts as the forced type or
    // Expense, as Cash, at the current time.
    if (item) {
        m_type = item->type;
        // An empty stored mode is read as Cash.
        m_mode = item->mode.isEmpty() ? kCash : item->mode;
        // The bank is kept only when it is one of those offered; otherwise m_bankId stays empty,
        // and an Online save asks for a bank again.
        for (const LookupItem &b : m_input.banks)
            if (item->bankId && b.id == *item->bankId) {
                m_bankId = b.id;
                break;
            }
        m_date = item->date;
    } else {
        m_type = m_input.forcedType.value_or(QStringLiteral("Expense"));
        m_mode = kCash;
        m_date = DateTime(QDateTime::currentDateTime());
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 18);
    col->setSpacing(10);

    m_types = new BookSegments({{tr("Expense"), QStringLiteral("Expense")}, {tr("Income"), QStringLiteral("Income")}},
                               m_type, this);
    m_types->setObjectName(QStringLiteral("entryType"));
    connect(m_types, &BookSegments::chosen, this, [this](const QString &t) { chooseType(t); });
    col->addWidget(m_types);

    col->addWidget(ThemeRole::label(tr("Amount"), QStringLiteral("strong"), this));
    m_amount = field(tr("Amount"), this);
    m_amount->addAction(Icons::icon(QStringLiteral("currency_rupee"), AppColors::color(AppColors::ink), 18),
                        QLineEdit::LeadingPosition);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Written with two decimals, and captured by markUnchanged(), so the untouched editor reads as
    // unchanged.
    if (item)
        m_amount->setText(ReportText::fixed2(item->amount));
    col->addWidget(m_amount);

    col->addWidget(ThemeRole::label(tr("Category"), QStringLiteral("strong"), this));
    m_category = field(tr("Category"), this);
    if (item)
        m_category->setText(item->category);
    col->addWidget(m_category);
    if (!m_input.categories.isEmpty()) {
        auto *chipHost = new QWidget(this);
        chipHost->setObjectName(QStringLiteral("categoryChips"));
        auto *flow = new FlowLayout(chipHost, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        // At most the first eight categories become chips; any other category can still be typed.
        for (const QString &name : m_input.categories.mid(0, 8)) {
            auto *chip = new QPushButton(Accessibility::literal(name), chipHost);
            chip->setObjectName(QStringLiteral("category:") + name);
            chip->setAccessibleName(name);
            chip->setCursor(Qt::PointingHandCursor);
            ThemeRole::set(chip, QStringLiteral("chip"));
            // A chip only fills the text field, which stays editable afterwards.
            connect(chip, &QPushButton::clicked, this, [this, name] { m_category->setText(name); });
            flow->addWidget(chip);
            m_chips << chip;
        }
        col->addWidget(chipHost);
    }

    col->addWidget(ThemeRole::label(tr("Narration"), QStringLiteral("strong"), this));
    m_narration = new QPlainTextEdit(this);
    m_narration->setObjectName(QStringLiteral("Narration"));
    m_narration->setAccessibleName(tr("Narration"));
    // Tab moves focus on, instead of typing a tab into the narration.
    m_narration->setTabChangesFocus(true);
    m_narration->setFixedHeight(72);
    if (item)
        m_narration->setPlainText(item->narration);
    col->addWidget(m_narration);

    auto *row = new QHBoxLayout;
    m_modeBox = new QComboBox(this);
    m_modeBox->setObjectName(QStringLiteral("Mode"));
    m_modeBox->setAccessibleName(tr("Mode"));
    m_modeBox->addItem(tr("Cash"), kCash);
    m_modeBox->addItem(tr("Online"), kOnline);
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh(), so
    // refresh() does not call back into chooseMode().
    connect(m_modeBox, &QComboBox::activated, this, [this](int i) { chooseMode(m_modeBox->itemData(i).toString()); });
    row->addWidget(m_modeBox, 1);
    m_dateButton = new QPushButton(this);
    m_dateButton->setObjectName(QStringLiteral("Date"));
    m_dateButton->setAccessibleName(tr("Date"));
    // A filled button: its icon in the button's own ink.
    m_dateButton->setIcon(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::accentInk), 18));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    row->addWidget(m_dateButton, 1);
    col->addLayout(row);

    m_bankRow = new QWidget(this);
    auto *bankCol = new QVBoxLayout(m_bankRow);
    bankCol->setContentsMargins(0, 0, 0, 0);
    bankCol->addWidget(ThemeRole::label(tr("Bank"), QStringLiteral("strong"), m_bankRow));
    m_bankBox = new QComboBox(m_bankRow);
    m_bankBox->setObjectName(QStringLiteral("Bank"));
    m_bankBox->setAccessibleName(tr("Bank"));
    m_bankBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bankBox->setMinimumContentsLength(12);
    for (const LookupItem &b : m_input.banks)
        m_bankBox->addItem(b.name, b.id);
    // A negative index is turned into no bank instead of reading item data.
    connect(m_bankBox, &QComboBox::activated, this, [this](int i) {
        chooseBank(i >= 0 ? std::optional<qint64>(m_bankBox->itemData(i).toLongLong()) : std::nullopt);
    });
    bankCol->addWidget(m_bankBox);
    col->addWidget(m_bankRow);

    m_save = new BusyButton(item ? tr("Update Entry") : tr("Save Entry"), QStringLiteral("save"), this);
    m_save->setObjectName(item ? QStringLiteral("Update Entry") : QStringLiteral("Save Entry"));
    m_save->setMinimumHeight(44);
    // No busy text is given, so the button keeps its Save or Update label beside the ring while
    // saving.
    bindSave(m_state, m_save);
    col->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
    KeyHint::saveOnCtrlEnter(this, m_save);
    // The type is chosen already (Expense, or the one the book asked for): the amount is typed first.
    WindowOverlay::markFirstField(m_amount);
    // refresh() first puts the seeded values into the controls; markUnchanged() must follow it, or
    // the filled values would count as changes.
    refresh();
    markUnchanged();
}

QString ExpenseIncomeEditorSheet::fingerprint() const
{
    // The bank is put in by id, and the date by day only, so changing the time alone does not
    // count as a change.
    const QStringList fields{m_type,
                             m_mode,
                             m_bankId ? QString::number(*m_bankId) : QString(),
                             m_amount->text(),
                             m_category->text(),
                             m_narration->toPlainText(),
                             m_date.value().date().toString(Qt::ISODate)};
    // Joined with the ASCII unit separator, so neighbouring fields cannot run together: "ab" + "c"
    // differs from "a" + "bc".
    return fields.join(QChar(0x1f));
}

QCoro::Task<bool> ExpenseIncomeEditorSheet::open(QWidget *anchor, PosApi api, Session session, Input input)
{
    const bool edit = input.item.has_value();
    // The sheet has no parent; it is shown modally from the anchor by exec().
    auto *sheet = new ReportSheet(edit ? tr("Edit Entry") : tr("New Entry"));
    sheet->setMaxHeightFactor(1.0);
    auto *editor = new ExpenseIncomeEditorSheet(std::move(api), std::move(session), std::move(input), sheet);
    // A stored entry closes the sheet with 1; every other way out gives another result, so open()
    // returns false.
    QObject::connect(editor, &ExpenseIncomeEditorSheet::saved, sheet, [sheet] { sheet->finish(1); });
    editor->guardWaysOut(sheet);
    sheet->bodyLayout()->addWidget(editor);
    const int result = co_await sheet->exec(anchor);
    co_return result == 1;
}

void ExpenseIncomeEditorSheet::refresh()
{
    m_types->setSelected(m_type);
    // A stored mode other than the two offered shows no choice and is sent unchanged.
    m_modeBox->setCurrentIndex(m_modeBox->findData(m_mode));
    // The bank picker shows only for Online; a kept m_bankId is simply hidden in Cash mode.
    m_bankRow->setVisible(m_mode == kOnline);
    // -1 clears the bank choice when none is picked.
    m_bankBox->setCurrentIndex(m_bankId ? m_bankBox->findData(QVariant(*m_bankId)) : -1);
    const QString day = ReportText::displayDate(m_date);
    m_dateButton->setText(day);
    m_dateButton->setAccessibleDescription(day);
}

void ExpenseIncomeEditorSheet::chooseType(const QString &type)
{
    m_type = type;
    refresh();
}

void ExpenseIncomeEditorSheet::chooseMode(const QString &mode)
{
    m_mode = mode;
    refresh();
}

void ExpenseIncomeEditorSheet::chooseBank(std::optional<qint64> id)
{
    m_bankId = id;
    refresh();
}

bool ExpenseIncomeEditorSheet::takeFields(double amount)
{
    // Online needs a bank; the save stops here with the bank field marked.
    if (m_mode == kOnline && !m_bankId) {
        toast(tr("Select bank"));
        SnackBar::markField(m_bankBox);
        return false;
    }
    // Cash never sends a bank, even if one was picked while Online was chosen.
    const std::optional<qint64> bankId = m_mode == kCash ? std::nullopt : m_bankId;
    const QString category = m_category->text().trimmed();
    const QString narration = m_narration->toPlainText().trimmed();
    // The edited item's id makes this an update; with no item the id is empty, so the state
    // creates a new entry.
    m_state->setFields({m_input.item ? std::optional<qint64>(m_input.item->id) : std::nullopt, m_type, m_mode, bankId,
                        amount, m_date, category, narration});
    return true;
}
