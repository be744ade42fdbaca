/*
 * Builds the quick-add forms of the billing screen: a customer sheet, a product sheet and a small
 * dialog for a new product group. Each form wraps its inputs in SheetField (caption, input, error
 * line) and checks them on save. It then hands the record to a create-state object, whose changed,
 * failed and created signals drive the busy save button, the error snack bar and the form's own
 * created signal. The static open and ask coroutines put the form in a BottomSheet or overlay and
 * keep the created record in a shared optional, closing with done(1) when it arrives. They then
 * await the overlay's result and return the record, or nullopt on any other close. The product
 * sheet's New button runs the group dialog, whose group, once created, is added to and selected in
 * the sheet's picker.
 */
#include "features/pos/quick_add_sheets.h"

#include "core/theme/app_theme.h"
#include "core/utils/number_input.h"
#include "core/base/app_error.h"
#include "core/services/customer_field_prefs.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/save_hold.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/zero_field.h"
#include "core/theme/app_text_styles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A drop-down in the theme's input look; the style sheet hides the native arrow, so it is drawn here.
class SheetCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // The base class paints first, so the arrow lands on top of the field. It is drawn 26 px in
    // from the right and centred vertically: for a 40 px tall combo, y = (40 - 20) / 2 = 10.
    void paintEvent(QPaintEvent *event) override
    {
        QComboBox::paintEvent(event);
        QPainter p(this);
        const QPixmap arrow = Icons::pixmap(QStringLiteral("arrow_drop_down"), 20,
                                            AppColors::color(AppColors::mutedInk), devicePixelRatioF());
        p.drawPixmap(width() - 26, (height() - 20) / 2, arrow);
    }
};

// The leading icon is added only when a name is given, as an action tinted in the hint colour.
// Callers later pass the edit to a SheetField, which reparents it.
QLineEdit *sheetInput(const QString &hint, QWidget *parent, const QString &prefixIcon = {})
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    if (!prefixIcon.isEmpty())
        edit->addAction(Icons::icon(prefixIcon, AppColors::color(AppColors::hint), 16), QLineEdit::LeadingPosition);
    return edit;
}

// Letters become capitals as they are typed (GST and PAN numbers, unit names).
void capitalsOnly(QLineEdit *edit)
{
    // Only textEdited is watched, so the setText below, which emits textChanged but not
    // textEdited, cannot loop. The inequality check skips setText when nothing changed. The cursor
    // is restored because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

// The style sheet reads the "error" property. Unpolish and polish are needed because a changed
// dynamic property does not restyle the widget by itself. The early return avoids a needless
// repolish when the state is unchanged.
void markError(QWidget *input, bool error)
{
    if (input->property("error").toBool() == error)
        return;
    input->setProperty("error", error);
    input->style()->unpolish(input);
    input->style()->polish(input);
}

// Both the icon and the busy ring use the accent ink, and the "commit" role gives the button its
// filled look. The object name is the button's text.
BusyButton *gradientButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *button = new BusyButton(text, QString(), parent);
    button->setObjectName(text);
    button->setIconName(icon, AppColors::color(AppColors::accentInk));
    button->setRingColor(AppColors::color(AppColors::accentInk));
    ThemeRole::set(button, QStringLiteral("commit"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A 1 px high frame whose colour comes from the "divider" theme role.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}

} // namespace

// ---- SheetField ----

SheetField::SheetField(const QString &caption, bool required, QWidget *input, QWidget *parent)
    : QWidget(parent),
      m_input(input)
{
    // The field is a column of caption, input and error line with no outer margin. The input's
    // captions double as its object and accessible names, so a caption is also how the input is
    // found.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::RichText);
    // The caption is rich text, so the caption is escaped before the accent-coloured asterisk is
    // appended. Fields that are not required get no asterisk.
    m_caption->setText(
        caption.toHtmlEscaped()
        + (required ? QStringLiteral("<span style=\"color:%1;\"> *</span>").arg(AppColors::css(AppColors::accent))
                    : QString()));
    ThemeRole::set(m_caption, QStringLiteral("caption"));
    col->addWidget(m_caption);
    // The input is usually created with the sheet as parent; reparenting here makes it a child of
    // this field, so it moves and hides with it.
    input->setParent(this);
    input->setObjectName(caption);
    input->setAccessibleName(caption);
    col->addWidget(input);
    m_error = new PlainLabel(this);
    m_error->setObjectName(caption + QStringLiteral(" error"));
    ThemeRole::set(m_error, QStringLiteral("fieldError"));
    // The error line stays hidden until setError gets a non-empty message. error() reads this
    // hidden flag.
    m_error->hide();
    col->addWidget(m_error);
}

QString SheetField::error() const
{
    // isHidden is the label's own flag, not its ancestors'. So a message still counts when the
    // whole field sits in a hidden box, as the multi-unit fields can.
    return m_error->isHidden() ? QString() : m_error->text();
}

void SheetField::setError(const QString &message)
{
    // An empty message clears the text, hides the line and unmarks the input. Any other message
    // shows the line and marks the input, so the line and the input's look always change together.
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    markError(m_input, !message.isEmpty());
}

// ---- QuickAddHeader ----

QuickAddHeader::QuickAddHeader(const QString &iconName, const QString &title, const QString &line, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("quickAddHeader"));
    // The accent band: its white title and line read on it.
    ThemeRole::set(this, QStringLiteral("hero"));
    // The icon, the text column and the close button sit in one row. Only the text column
    // stretches, which keeps the close button at the right edge.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    auto *icon = new PlainLabel(this);
    icon->setPixmap(Icons::pixmap(iconName, 26, AppColors::color(AppColors::accentInk), devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new PlainLabel(title, this);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(TextSize::figure);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    ThemeRole::set(titleLabel, QStringLiteral("heroInk"));
    auto *lineLabel = new PlainLabel(line, this);
    ThemeRole::set(lineLabel, QStringLiteral("heroCaption"));
    texts->addWidget(titleLabel);
    texts->addWidget(lineLabel);
    row->addLayout(texts, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::accentInk), 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // A deeper disc under the white cross, so that it reads as a button on the band.
    ThemeRole::set(close, QStringLiteral("icon"));
    ThemeRole::setTone(close, ThemeRole::Tone::Deep);
    ThemeRole::setRadius(close, ThemeRole::Radius::Large);
    // The button only forwards closeRequested; the sheet holding the header decides whether and
    // how to close.
    connect(close, &QToolButton::clicked, this, &QuickAddHeader::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
}

// ---- AddCustomerSheet ----

AddCustomerSheet::AddCustomerSheet(PosApi api, qint64 companyId, const QStringList &fields, const QString &initialName,
                                   QWidget *parent)
    : QWidget(parent),
      m_state(new CustomerCreateState(std::move(api), this)),
      m_companyId(companyId),
      m_initialName(initialName)
{
    setObjectName(QStringLiteral("addCustomerSheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(12);
    auto *header = new QuickAddHeader(QStringLiteral("person_add"), QStringLiteral("Add New Customer"),
                                      QStringLiteral("Fill details to create & select"), this);
    connect(header, &QuickAddHeader::closeRequested, this, &AddCustomerSheet::closeRequested);
    col->addWidget(header);

    // Each key names a field in the customer field preferences and is also the key of m_fields and
    // of input(). The caption becomes the field's object name.
    struct Row
    {
        const char *key;
        const char *caption;
        QString hint;
        bool capitals;
    };
    const QList<Row> rows{
        {"name", "Customer Name", QStringLiteral("Enter name"), false},
        {"mobile", "Mobile", QStringLiteral("10-digit number"), false},
        {"address", "Address", QStringLiteral("Optional"), false},
        {"gst", "GST No", QStringLiteral("e.g. 29ABCDE1234F1Z5"), true},
        {"pan", "PAN No", QStringLiteral("e.g. ABCDE1234F"), true},
        {"location", "Location / City", QStringLiteral("City or area"), false},
        {"pincode", "Pin Code", QStringLiteral("6-digit pin"), false},
    };
    // Fields follow this table's order, whatever the order of the preference list. The name is
    // always shown and is the only required field; the others appear only when their key is in
    // fields.
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        const bool isName = key == u"name";
        if (!isName && !fields.contains(key))
            continue;
        QLineEdit *edit = sheetInput(row.hint, this);
        if (row.capitals)
            capitalsOnly(edit);
        if (key == u"mobile")
            edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (key == u"pincode")
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        // The required flag is isName, so the name alone gets the asterisk.
        auto *field = new SheetField(QString::fromLatin1(row.caption), isName, edit, this);
        m_fields.insert(key, field);
        col->addWidget(field);
        // The name field starts with the text brought from the search. Enter saves from the name
        // field only.
        if (isName) {
            edit->setText(initialName);
            connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
        }
    }

    col->addWidget(divider(this));
    m_save = gradientButton(QStringLiteral("Save & Select"), QStringLiteral("check"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    col->addWidget(m_save);

    // While a save runs, the button shows a busy ring with "Saving…". A failure shows as an error
    // snack bar, and the created customer is passed on through this sheet's created signal.
    connect(m_state, &FormSaveState::changed, this,
            [this] { m_save->setBusy(m_state->isSaving(), QStringLiteral("Saving…")); });
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    connect(m_state, &CustomerCreateState::created, this, &AddCustomerSheet::created);
}

QLineEdit *AddCustomerSheet::input(const QString &key) const
{
    // Returns null for a key whose field the preferences left out. save() relies on this to send
    // an empty string for such fields.
    SheetField *f = m_fields.value(key);
    return f ? qobject_cast<QLineEdit *>(f->input()) : nullptr;
}

SheetField *AddCustomerSheet::field(const QString &key) const
{
    return m_fields.value(key);
}

bool AddCustomerSheet::hasChanges() const
{
    // The name is compared with the name the sheet opened with, so a prefilled name alone is no
    // change; every other field is compared with empty. The texts are not trimmed, so a typed
    // space counts as a change.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const auto *edit = qobject_cast<const QLineEdit *>(it.value()->input());
        if (edit && edit->text() != (it.key() == u"name" ? m_initialName : QString()))
            return true;
    }
    return false;
}

namespace {

// The quick-add sheet's ways out: Esc, a click beside it and its close icon ask before what was
// typed is dropped, hold (and say so) while its save is on its way to the server, and after a save
// with no answer say the record may be stored.
template<class Sheet>
void guardWaysOut(BottomSheet *sheet, Sheet *content)
{
    // A QPointer is used because the discard check can run after the content is destroyed; it then
    // answers that there is nothing to lose.
    const QPointer<Sheet> form(content);
    sheet->setDiscardCheck([form] { return form && form->hasChanges(); });
    SaveHold::bind(sheet, content->state());
    QObject::connect(content, &Sheet::closeRequested, sheet, [sheet] { sheet->dismiss(); });
}

} // namespace

QCoro::Task<std::optional<LookupItem>> AddCustomerSheet::open(QWidget *anchor, PosApi api, qint64 companyId,
                                                              QString initialName)
{
    // The field preferences are read each time a sheet opens, so a change to them shows on the
    // next open.
    const QStringList fields = CustomerFieldPrefs::load();
    auto *content = new AddCustomerSheet(std::move(api), companyId, fields, initialName);
    auto *sheet = new BottomSheet(anchor, content);
    // The optional is shared between the created handler and this coroutine, so it stays alive for
    // both. Only the created path calls done(1); every other close makes waitForResult false, and
    // the caller gets nullopt.
    auto result = std::make_shared<std::optional<LookupItem>>();
    connect(content, &AddCustomerSheet::created, sheet, [sheet, result](const LookupItem &c) {
        *result = c;
        sheet->done(1);
    });
    guardWaysOut(sheet, content);
    sheet->present();
    // A name brought from the search is complete more often than not; an empty one is typed first.
    if (initialName.isEmpty())
        content->input(QStringLiteral("name"))->setFocus(Qt::PopupFocusReason);
    else
        content->saveButton()->setFocus(Qt::PopupFocusReason);
    if (!co_await WindowOverlay::waitForResult(sheet))
        co_return std::nullopt;
    co_return *result;
}

QCoro::Task<> AddCustomerSheet::save()
{
    // A second Enter or click while a save is on its way is ignored, so the server never gets the
    // same customer twice from this sheet.
    if (m_state->isSaving())
        co_return;
    SheetField *nameField = m_fields.value(QStringLiteral("name"));
    const QString name = input(QStringLiteral("name"))->text().trimmed();
    // The name is trimmed before the length check. For example, " a " trims to "a", which has one
    // character and is refused.
    if (name.size() < 2) {
        nameField->setError(QStringLiteral("Min 2 characters"));
        co_return;
    }
    nameField->setError({});

    // Yields an empty string for fields the preferences hid, because input() returns null for
    // them.
    const auto value = [this](const char *key) {
        QLineEdit *edit = input(QString::fromLatin1(key));
        return edit ? edit->text().trimmed() : QString();
    };
    NewCustomer customer;
    customer.companyId = m_companyId;
    customer.name = name;
    customer.mobile = value("mobile");
    customer.address = value("address");
    customer.gst = value("gst");
    customer.pan = value("pan");
    customer.location = value("location");
    customer.pincode = value("pincode");
    // Awaits the save; the outcome reaches the sheet through the state's created and failed
    // signals, not through this call.
    co_await m_state->save(std::move(customer));
}

// ---- AddProductSheet ----

AddProductSheet::AddProductSheet(PosApi api, qint64 companyId, const QList<LookupItem> &units,
                                 const QList<LookupItem> &groups, const QString &initialName, QWidget *parent)
    : QWidget(parent),
      m_state(new ProductCreateState(std::move(api), this)),
      m_companyId(companyId),
      m_units(units),
      m_groups(groups)
{
    setObjectName(QStringLiteral("addProductSheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(12);
    auto *header = new QuickAddHeader(QStringLiteral("inventory_2"), QStringLiteral("Add New Product"),
                                      QStringLiteral("Fill details to create & add to cart"), this);
    connect(header, &QuickAddHeader::closeRequested, this, &AddProductSheet::closeRequested);
    col->addWidget(header);

    // Unlike the customer sheet, the name brought from the search is trimmed before it is shown.
    m_name = sheetInput(QStringLiteral("Enter product name"), this);
    m_name->setText(initialName.trimmed());
    m_nameField = new SheetField(QStringLiteral("Product Name"), true, m_name, this);
    col->addWidget(m_nameField);

    m_hsn = sheetInput(QStringLiteral("e.g. 1905"), this);
    m_hsn->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(new SheetField(QStringLiteral("HSN Code"), false, m_hsn, this));

    // Places two fields side by side with the given stretches, for example 3:2 for rate and GST.
    // They are top-aligned so that an error line under one field does not shift the other.
    const auto pair = [col](SheetField *left, SheetField *right, int leftStretch, int rightStretch) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(left, leftStretch, Qt::AlignTop);
        row->addWidget(right, rightStretch, Qt::AlignTop);
        col->addLayout(row);
    };
    m_rate = sheetInput(QStringLiteral("0.00"), this, QStringLiteral("currency_rupee"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The GST field starts at "0" rather than empty.
    m_gst = sheetInput(QStringLiteral("0"), this, QStringLiteral("percent"));
    m_gst->setText(QStringLiteral("0"));
    ZeroField::selectOnFocus(m_gst);
    m_gst->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_rateField = new SheetField(QStringLiteral("Sale Rate — GST incl. (₹)"), true, m_rate, this);
    m_gstField = new SheetField(QStringLiteral("GST %"), false, m_gst, this);
    pair(m_rateField, m_gstField, 3, 2);

    m_purchaseRate = sheetInput(QStringLiteral("0.00"), this);
    m_purchaseRate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_openingStock = sheetInput(QStringLiteral("0"), this);
    m_openingStock->setText(QStringLiteral("0"));
    ZeroField::selectOnFocus(m_openingStock);
    m_openingStock->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_purchaseRateField = new SheetField(QStringLiteral("Purchase Rate — GST incl. (₹)"), false, m_purchaseRate, this);
    m_openingStockField = new SheetField(QStringLiteral("Opening Stock"), false, m_openingStock, this);
    pair(m_purchaseRateField, m_openingStockField, 1, 1);

    // Each combo item carries the unit's id as data, and items are added in m_units order so a
    // combo index is also an m_units index. The default is the first unit named PCS in any case,
    // else the first unit, else no choice. For units BOX, pcs, KG the default is index 1.
    m_unit = new SheetCombo(this);
    for (const LookupItem &u : std::as_const(m_units))
        m_unit->addItem(u.name, u.id);
    int unitIndex = m_units.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i).name.toUpper() == u"PCS") {
            unitIndex = i;
            break;
        }
    }
    m_unit->setCurrentIndex(unitIndex);
    m_unitField = new SheetField(QStringLiteral("Unit"), true, m_unit, this);

    // The group cell is built by hand instead of as a SheetField because its caption row also
    // holds the New button. It has no error line.
    auto *groupCell = new QWidget(this);
    auto *groupCol = new QVBoxLayout(groupCell);
    groupCol->setContentsMargins(0, 0, 0, 0);
    groupCol->setSpacing(4);
    auto *groupHead = new QHBoxLayout;
    groupHead->setSpacing(6);
    auto *groupCaption = new PlainLabel(QStringLiteral("Group"), groupCell);
    ThemeRole::set(groupCaption, QStringLiteral("caption"));
    groupHead->addWidget(groupCaption);
    m_newGroup = new QToolButton(groupCell);
    m_newGroup->setObjectName(QStringLiteral("New"));
    m_newGroup->setAccessibleName(QStringLiteral("New group"));
    m_newGroup->setText(QStringLiteral("New"));
    m_newGroup->setIcon(Icons::icon(QStringLiteral("add"), AppColors::color(AppColors::accent), 14));
    m_newGroup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newGroup->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_newGroup, QStringLiteral("pill"));
    groupHead->addWidget(m_newGroup);
    groupHead->addStretch(1);
    groupCol->addLayout(groupHead);
    m_group = new SheetCombo(groupCell);
    m_group->setObjectName(QStringLiteral("Group"));
    m_group->setAccessibleName(QStringLiteral("Group"));
    for (const LookupItem &g : std::as_const(m_groups))
        m_group->addItem(g.name, g.id);
    m_group->setCurrentIndex(m_groups.isEmpty() ? -1 : 0);
    groupCol->addWidget(m_group);
    auto *unitRow = new QHBoxLayout;
    unitRow->setSpacing(10);
    unitRow->addWidget(m_unitField, 1, Qt::AlignTop);
    unitRow->addWidget(groupCell, 1, Qt::AlignTop);
    col->addLayout(unitRow);
    connect(m_newGroup, &QToolButton::clicked, this, [this] { newGroup(); });
    // A unit change clears the unit's "Required" error and rewrites the multi-unit line, which
    // names the main unit.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] {
        m_unitField->setError({});
        refreshMultiUnit();
    });

    // The multi-unit box holds the checkbox and, below it, the quantity, sub-unit name and a line
    // showing the conversion. The fields are shown only while the box is checked.
    m_multiBox = new QFrame(this);
    m_multiBox->setObjectName(QStringLiteral("multiUnitBox"));
    ThemeRole::set(m_multiBox, QStringLiteral("band"));
    auto *multiCol = new QVBoxLayout(m_multiBox);
    multiCol->setContentsMargins(12, 10, 12, 10);
    multiCol->setSpacing(8);
    m_multiUnit = new QCheckBox(QStringLiteral("Multi-unit (e.g. 10 PCS = 1 BOX)"), m_multiBox);
    m_multiUnit->setObjectName(QStringLiteral("Multi-unit"));
    m_multiUnit->setAccessibleName(QStringLiteral("Multi-unit (e.g. 10 PCS = 1 BOX)"));
    multiCol->addWidget(m_multiUnit);
    m_multiFields = new QWidget(m_multiBox);
    auto *multiFieldsCol = new QVBoxLayout(m_multiFields);
    multiFieldsCol->setContentsMargins(0, 0, 0, 0);
    multiFieldsCol->setSpacing(6);
    auto *multiRow = new QHBoxLayout;
    multiRow->setSpacing(6);
    m_qtyPerUnit = sheetInput(QStringLiteral("e.g. 10"), m_multiFields);
    m_qtyPerUnit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_subUnit = sheetInput(QStringLiteral("e.g. PCS"), m_multiFields);
    capitalsOnly(m_subUnit);
    m_qtyPerUnitField = new SheetField(QStringLiteral("Qty per Main Unit"), true, m_qtyPerUnit, m_multiFields);
    multiRow->addWidget(m_qtyPerUnitField, 1);
    auto *times = new PlainLabel(QStringLiteral(" × "), m_multiFields);
    ThemeRole::set(times, QStringLiteral("body"));
    ThemeRole::setTone(times, Tone::Muted);
    multiRow->addWidget(times, 0, Qt::AlignBottom);
    multiRow->addWidget(new SheetField(QStringLiteral("Sub Unit Name"), true, m_subUnit, m_multiFields), 1);
    multiFieldsCol->addLayout(multiRow);
    m_unitLine = new PlainLabel(m_multiFields);
    m_unitLine->setObjectName(QStringLiteral("multiUnitLine"));
    ThemeRole::set(m_unitLine, QStringLiteral("caption"));
    ThemeRole::setTone(m_unitLine, ThemeRole::Tone::Accent);
    multiFieldsCol->addWidget(m_unitLine);
    multiCol->addWidget(m_multiFields);
    col->addWidget(m_multiBox);
    // The conversion line is rewritten on the checkbox and on every change to either field,
    // including changes made by code.
    connect(m_multiUnit, &QCheckBox::toggled, this, [this] { refreshMultiUnit(); });
    connect(m_qtyPerUnit, &QLineEdit::textChanged, this, [this] { refreshMultiUnit(); });
    connect(m_subUnit, &QLineEdit::textChanged, this, [this] { refreshMultiUnit(); });

    col->addWidget(divider(this));
    m_save = gradientButton(QStringLiteral("Save & Add to Cart"), QStringLiteral("add_shopping_cart"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    col->addWidget(m_save);

    connect(m_state, &FormSaveState::changed, this,
            [this] { m_save->setBusy(m_state->isSaving(), QStringLiteral("Saving…")); });
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    connect(m_state, &ProductCreateState::created, this, &AddProductSheet::created);

    // The fields are set up first and then snapshotted. This way hasChanges compares against the
    // prefilled state (trimmed name, GST "0", stock "0", default unit and group), not against
    // empty fields.
    refreshMultiUnit();
    m_initial = snapshot();
}

QString AddProductSheet::snapshot() const
{
    // The unit is taken by index and the group by its id data. The checkbox is "1" when checked
    // and empty otherwise.
    const QStringList fields{m_name->text(),
                             m_hsn->text(),
                             m_rate->text(),
                             m_gst->text(),
                             m_purchaseRate->text(),
                             m_openingStock->text(),
                             QString::number(m_unit->currentIndex()),
                             m_group->currentData().toString(),
                             m_multiUnit->isChecked() ? QStringLiteral("1") : QString(),
                             m_qtyPerUnit->text(),
                             m_subUnit->text()};
    // The fields are joined with the unit separator character, which is not normally typed.
    // Different field contents therefore cannot run together into the same string.
    return fields.join(QChar(0x1f));
}

bool AddProductSheet::hasChanges() const
{
    // Editing a field and then back to its first value counts as no change.
    return snapshot() != m_initial;
}

QCoro::Task<std::optional<PosProduct>> AddProductSheet::open(QWidget *anchor, PosApi api, qint64 companyId,
                                                             QList<LookupItem> units, QList<LookupItem> groups,
                                                             QString initialName,
                                                             std::function<void(const LookupItem &)> onGroupCreated,
                                                             GroupReader readGroups)
{
    auto *content = new AddProductSheet(std::move(api), companyId, units, groups, initialName);
    // The group reader is set before the sheet is shown, so the New button can already use it.
    content->setGroupReader(std::move(readGroups));
    auto *sheet = new BottomSheet(anchor, content);
    auto result = std::make_shared<std::optional<PosProduct>>();
    connect(content, &AddProductSheet::created, sheet, [sheet, result](const PosProduct &p) {
        *result = p;
        sheet->done(1);
    });
    guardWaysOut(sheet, content);
    // The callback runs for each group the dialog creates, even when the product is never saved,
    // so the caller's own group list can learn of it.
    if (onGroupCreated)
        connect(content, &AddProductSheet::groupCreated, sheet,
                [onGroupCreated](const LookupItem &g) { onGroupCreated(g); });
    sheet->present();
    // The product sheet always starts on the name, prefilled or not.
    content->nameInput()->setFocus(Qt::PopupFocusReason);
    if (!co_await WindowOverlay::waitForResult(sheet))
        co_return std::nullopt;
    co_return *result;
}

std::optional<LookupItem> AddProductSheet::unit() const
{
    // This relies on the combo and m_units holding the same items in the same order. An index of
    // -1 or one past the list gives nullopt.
    const int i = m_unit->currentIndex();
    return i >= 0 && i < m_units.size() ? std::optional<LookupItem>(m_units.at(i)) : std::nullopt;
}

std::optional<LookupItem> AddProductSheet::group() const
{
    const int i = m_group->currentIndex();
    return i >= 0 && i < m_groups.size() ? std::optional<LookupItem>(m_groups.at(i)) : std::nullopt;
}

void AddProductSheet::addGroup(const LookupItem &group)
{
    // The lookup uses LookupItem's equality. A group already listed is selected rather than added
    // twice; a new one is appended to both the list and the combo, keeping their indices aligned.
    int index = int(m_groups.indexOf(group));
    if (index < 0) {
        m_groups.append(group);
        m_group->addItem(group.name, group.id);
        index = int(m_groups.size()) - 1;
    }
    m_group->setCurrentIndex(index);
}

void AddProductSheet::setGroups(const QList<LookupItem> &groups)
{
    // The current choice is read first because clear() resets the combo's selection.
    const std::optional<LookupItem> chosen = group();
    m_groups = groups;
    m_group->clear();
    for (const LookupItem &g : std::as_const(m_groups))
        m_group->addItem(g.name, g.id);
    int index = -1;
    // The choice is kept by id. For example, group id 7 at index 2 before and at index 0 in the
    // new list is selected at index 0. Without a match the first group is selected, or none if the
    // list is empty.
    for (int i = 0; i < m_groups.size() && chosen && index < 0; ++i) {
        if (m_groups.at(i).id == chosen->id)
            index = i;
    }
    m_group->setCurrentIndex(index >= 0 ? index : (m_groups.isEmpty() ? -1 : 0));
}

void AddProductSheet::refreshMultiUnit()
{
    const bool on = m_multiUnit->isChecked();
    m_multiFields->setVisible(on);
    // The box takes the accent's wash while its fields are open.
    ThemeRole::setTone(m_multiBox, on ? ThemeRole::Tone::Accent : ThemeRole::Tone::None);
    const std::optional<LookupItem> u = unit();
    const QString qty = m_qtyPerUnit->text();
    const QString sub = m_subUnit->text();
    // Gaps are filled with placeholders as the user types. With unit BOX, quantity "12" and no
    // sub-unit name, the line reads "1 BOX = 12 PCS". With no unit and no quantity it reads "1 Box
    // = N PCS". The texts are shown untrimmed.
    m_unitLine->setText(QStringLiteral("1 ") + (u ? u->name : QStringLiteral("Box")) + QStringLiteral(" = ")
                        + (qty.isEmpty() ? QStringLiteral("N") : qty) + QStringLiteral(" ")
                        + (sub.isEmpty() ? QStringLiteral("PCS") : sub));
}

namespace {

// The groups as read, listed in the sheet's picker too (the choice kept), so that a group whose
// reply was lost shows there whatever the dialog does with it.
QCoro::Task<std::optional<QList<LookupItem>>> readIntoPicker(QPointer<AddProductSheet> sheet,
                                                             AddProductSheet::GroupReader read)
{
    // The sheet may have closed while the read was on the way; the QPointer then skips the picker
    // update. A failed read (nullopt) leaves the picker unchanged, and the dialog gets the same
    // result either way.
    std::optional<QList<LookupItem>> groups = co_await read();
    if (sheet && groups)
        sheet->setGroups(*groups);
    co_return groups;
}

} // namespace

QCoro::Task<> AddProductSheet::newGroup()
{
    // self guards the steps after the await, since the sheet can be destroyed while the dialog is
    // open.
    QPointer<AddProductSheet> self(this);
    auto *dialog = new NewGroupDialog(this, m_state->api(), m_companyId);
    // A group whose reply was lost may be stored: the dialog looks for it in the groups as the
    // server keeps them, which the picker under it lists as well, and closes on it when found.
    if (m_readGroups)
        dialog->setGroupReader([self, read = m_readGroups] { return readIntoPicker(self, read); });
    // The task is started before it is awaited and is then moved into the await.
    auto ask = NewGroupDialog::ask(dialog);
    const std::optional<LookupItem> group = co_await std::move(ask);
    // A cancelled dialog or a sheet that has since gone leaves everything as it was.
    if (!self || !group)
        co_return;
    // The caller hears of the new group first; the picker then lists and selects it.
    emit self->groupCreated(*group);
    self->addGroup(*group);
}

QCoro::Task<> AddProductSheet::save()
{
    if (m_state->isSaving())
        co_return;
    // Every check runs, so that all messages show at once.
    const QString name = m_name->text().trimmed();
    // The name rule matches the customer sheet: at least 2 characters after trimming.
    const bool nameOk = name.size() >= 2;
    m_nameField->setError(nameOk ? QString() : QStringLiteral("Min 2 characters"));
    // A number field reads grouping ("1,200", "1,20,000"); what it cannot read is marked, never
    // sent as 0. The sale rate must be given.
    const bool multi = m_multiUnit->isChecked();
    // What the field cannot take (words, a sign, a scanned code, a third decimal of a rupee, a
    // GST rate over 100 %, nothing where a number is required) is told in words: what it takes.
    const auto number = [](SheetField *field, const QString &name, const QLineEdit *edit, bool required,
                           NumberInputRules rules) {
        const NumberReading reading = readNumberInput(edit->text(), rules);
        // Only a required field that reads as empty is turned into a "not a number" refusal. Every
        // other error text comes from the reading itself. A value is returned only for a reading
        // that is ok and not missing.
        const bool missing = required && reading.ok() && reading.empty;
        field->setError(missing ? numberRefusalText(name, NumberRefusal::NotANumber, rules)
                                : numberRefusalText(name, reading));
        return reading.ok() && !missing ? reading.value : std::nullopt;
    };
    // Opening stock is the only quantity here that may be negative; it uses the quantity rules
    // with the sign allowed.
    NumberInputRules signedQuantity = NumberFields::quantity;
    signedQuantity.negative = true;
    const std::optional<double> rate =
        number(m_rateField, QStringLiteral("Sale rate"), m_rate, true, NumberFields::money);
    const std::optional<double> gst = number(m_gstField, QStringLiteral("GST %"), m_gst, false, NumberFields::percent);
    const std::optional<double> purchaseRate =
        number(m_purchaseRateField, QStringLiteral("Purchase rate"), m_purchaseRate, false, NumberFields::money);
    const std::optional<double> openingStock =
        number(m_openingStockField, QStringLiteral("Opening stock"), m_openingStock, false, signedQuantity);
    // With multi-unit off, the quantity per unit is not read and 0 is sent instead. Any error left
    // from an earlier checked attempt is cleared just below.
    const std::optional<double> qtyPerUnit = multi
        ? number(m_qtyPerUnitField, QStringLiteral("Qty per unit"), m_qtyPerUnit, false, NumberFields::quantity)
        : std::optional<double>(0.0);
    if (!multi)
        m_qtyPerUnitField->setError(QString());
    const std::optional<LookupItem> chosenUnit = unit();
    m_unitField->setError(chosenUnit ? QString() : QStringLiteral("Required"));
    // The early return comes only after every field has been checked, so all errors show together.
    if (!nameOk || !rate || !gst || !purchaseRate || !openingStock || !qtyPerUnit || !chosenUnit)
        co_return;

    const QString subUnit = m_subUnit->text().trimmed();
    // These checks run only once every field has read. The quantity is not required in the number
    // check, so an empty one is caught here with the snack bar; !(x > 0) also refuses 0.
    if (multi && (subUnit.isEmpty() || !(*qtyPerUnit > 0))) {
        SnackBar::show(this, QStringLiteral("Sub unit name and qty per unit required"), SnackBar::Error, 4000);
        co_return;
    }

    NewProduct product;
    product.companyId = m_companyId;
    product.name = name;
    product.rate = *rate;
    product.gstRate = *gst;
    product.unitId = chosenUnit->id;
    const std::optional<LookupItem> chosenGroup = group();
    // 0 is sent when no group is chosen.
    product.groupId = chosenGroup ? chosenGroup->id : 0;
    product.purchaseRate = *purchaseRate;
    product.openingStock = *openingStock;
    // A sub-unit name typed while multi-unit is off is not sent.
    product.subUnit = multi ? subUnit : QString();
    product.qtyPerUnit = *qtyPerUnit;
    product.hsn = m_hsn->text().trimmed();
    // As with the customer sheet, the outcome arrives through the state's signals.
    co_await m_state->save(std::move(product));
}

// ---- NewGroupDialog ----

NewGroupDialog::NewGroupDialog(QWidget *anchor, PosApi api, qint64 companyId)
    : OverlayDialog(anchor, QStringLiteral("New Group"), QStringLiteral("category")),
      m_state(new GroupCreateState(std::move(api), companyId, this))
{
    setObjectName(QStringLiteral("newGroupDialog"));
    setMaxWidth(400);
    // The name field is the dialog's only input; it sits in the overlay's body above the buttons.
    m_name = new QLineEdit(panel());
    m_name->setObjectName(QStringLiteral("Group name"));
    m_name->setAccessibleName(QStringLiteral("Group name"));
    m_name->setPlaceholderText(QStringLiteral("Group name"));
    bodyLayout()->addWidget(m_name);
    // Esc and a click beside ask before a typed name is dropped; Cancel, the user's own word,
    // does not. Neither they nor Cancel drop a group on its way to the server: they say so.
    BusyButton *cancel = addButton(QStringLiteral("Cancel"));
    // While a save is running, Cancel goes through dismiss, which the save hold answers. Otherwise
    // it closes with result 0 and skips the discard check.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_state->isSaving())
            dismiss();
        else
            done(0);
    });
    // Any text in the field, even spaces, counts as something to lose.
    setDiscardCheck([this] { return !m_name->text().isEmpty(); });
    SaveHold::bind(this, m_state);
    m_create = addButton(QStringLiteral("Create"), Filled);
    m_create->setRingColor(AppColors::color(AppColors::accentInk));
    connect(m_create, &QPushButton::clicked, this, [this] { create(); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] { create(); });
    // Only the Create button shows the busy ring; Cancel stays usable.
    connect(m_state, &FormSaveState::changed, this, [this] { m_create->setBusy(m_state->isSaving()); });
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    // The created group is passed on to whoever awaits ask().
    connect(m_state, &GroupCreateState::created, this, &NewGroupDialog::created);
}

QCoro::Task<std::optional<LookupItem>> NewGroupDialog::ask(QWidget *anchor, PosApi api, qint64 companyId)
{
    // Builds a dialog with no group reader and awaits it through the general overload.
    return ask(new NewGroupDialog(anchor, std::move(api), companyId));
}

QCoro::Task<std::optional<LookupItem>> NewGroupDialog::ask(NewGroupDialog *dialog)
{
    // The same pattern as the sheets' open: only the created path sets the result and closes with
    // done(1). Every other close yields nullopt.
    auto result = std::make_shared<std::optional<LookupItem>>();
    connect(dialog, &NewGroupDialog::created, dialog, [dialog, result](const LookupItem &g) {
        *result = g;
        dialog->done(1);
    });
    dialog->present();
    dialog->nameInput()->setFocus(Qt::PopupFocusReason);
    if (!co_await WindowOverlay::waitForResult(dialog))
        co_return std::nullopt;
    co_return *result;
}

QCoro::Task<> NewGroupDialog::create()
{
    // A second Create or Enter during a save is ignored. The name is sent as typed, without
    // trimming.
    if (m_state->isSaving())
        co_return;
    co_await m_state->save(m_name->text());
}
