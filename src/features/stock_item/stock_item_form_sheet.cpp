/*
 * A form for creating or editing one stock item, built as a plain widget that a bottom sheet can
 * host. The constructor builds the fields, fills them from the stored item or from defaults, and
 * records a fingerprint of that starting state in m_unchanged. save() checks group and unit, reads
 * each edited number field by its own rules and hands the arguments to a StockItemSaveState, whose
 * changed, failed and saved signals drive the busy button, the error box and the saved signal.
 * open() wraps a new form in a bottom sheet, moves its footer into the sheet and waits until the
 * sheet closes, reporting true only for a close after a save.
 */
#include "features/stock_item/stock_item_form_sheet.h"

#include "core/theme/app_theme.h"
#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/utils/number_input.h"
#include "core/platform/web_file_picker_stub.h"
#include "features/stock_item/product_image_cache.h"
#include "features/stock_item/stock_item_texts.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"
#include "shared/widgets/save_hold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace stockitem;

namespace {

// Only line feeds are replaced, so a name "Box\nLarge" shows as "Box Large".
QString comboText(const QString &text)
{
    // One line per entry; the view elides what does not fit.
    QString t = text;
    t.replace(u'\n', u' ');
    return t;
}

// With an id, finds the first entry whose data holds that id; with no id, finds the first entry
// that has no data at all, such as the "No branch" entry. Gives -1 when nothing matches.
int indexOfId(const QComboBox *box, std::optional<qint64> id)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant v = box->itemData(i);
        // An entry without data never matches a real id, and an entry with data never matches "no
        // id".
        if (id ? (v.isValid() && v.toLongLong() == *id) : !v.isValid())
            return i;
    }
    return -1;
}

// Gives no id both when nothing is selected (index -1) and when the selected entry carries no
// data, so "No branch" reads as no branch.
std::optional<qint64> idOf(const QComboBox *box)
{
    const QVariant v = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

// A plain linear search by id; names are not compared.
bool listsId(const QList<LookupItem> &items, qint64 id)
{
    return std::any_of(items.begin(), items.end(), [id](const LookupItem &i) { return i.id == id; });
}

} // namespace

// The changed handler uses m_save and m_choose, which are only built further down, so it relies on
// the save state not signalling before the constructor returns.
StockItemFormSheet::StockItemFormSheet(PosApi api, Session session, StockItemLookups lookups,
                                       std::optional<StockItem> item, ProductImageCache *images, QWidget *parent)
    : QWidget(parent),
      m_session(std::move(session)),
      m_lookups(std::move(lookups)),
      m_item(std::move(item)),
      m_images(images)
{
    setObjectName(QStringLiteral("stockItemFormSheet"));
    // Without a shared cache the form makes its own, owned as a child, so m_images is set from
    // here on.
    if (!m_images)
        m_images = new ProductImageCache(4, 116, this);
    // A new item has an empty URL, so the preview shows the placeholder and the status line reads
    // "No image selected".
    m_imageUrl = m_item ? imageUrl(api, *m_item) : QUrl();
    m_state = new StockItemSaveState(std::move(api), this);
    connect(m_state, &FormSaveState::changed, this, [this] {
        const bool saving = m_state->isSaving();
        // While a save runs, the button shows its busy ring and text, and choosing an image is
        // blocked.
        m_save->setBusy(saving, QStringLiteral("Saving..."));
        m_choose->setEnabled(!saving);
    });
    // A refused save shows its message in the error box; the sheet stays open.
    connect(m_state, &FormSaveState::failed, this, [this](const QString &text) { setError(text); });
    connect(m_state, &StockItemSaveState::saved, this, &StockItemFormSheet::saved);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 4, 18, 18);
    col->setSpacing(12);

    auto *title = new PlainLabel(this->title(), this);
    title->setObjectName(QStringLiteral("sheetTitle"));
    ThemeRole::set(title, QStringLiteral("heading"));
    col->addWidget(title);

    // Error box
    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    ThemeRole::setTone(m_errorBox, ThemeRole::Tone::Danger);
    ThemeRole::setRadius(m_errorBox, ThemeRole::Radius::Medium);
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    m_errorText = new PlainLabel(m_errorBox);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setAccessibleDescription(QStringLiteral("error message"));
    m_errorText->setWordWrap(true);
    ThemeRole::set(m_errorText, QStringLiteral("strong"));
    ThemeRole::setTone(m_errorText, ThemeRole::Tone::Danger);
    errorRow->addWidget(m_errorText);
    m_errorBox->hide();
    col->addWidget(m_errorBox);

    // Image tile
    auto *tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("imageTile"));
    ThemeRole::set(tile, QStringLiteral("card"));
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(10, 10, 10, 10);
    tileRow->setSpacing(12);
    m_preview = new PlainLabel(tile);
    m_preview->setObjectName(QStringLiteral("imagePreview"));
    m_preview->setAccessibleName(QStringLiteral("Product image"));
    m_preview->setFixedSize(58, 58);
    m_preview->setAlignment(Qt::AlignCenter);
    tileRow->addWidget(m_preview);
    auto *tileTexts = new QVBoxLayout;
    tileTexts->setSpacing(2);
    auto *tileTitle = new PlainLabel(QStringLiteral("Product image"), tile);
    ThemeRole::set(tileTitle, QStringLiteral("strong"));
    m_imageLine =
        new PlainLabel(m_imageUrl.isEmpty() ? QStringLiteral("No image selected") : QStringLiteral("Image saved"),
                       tile);
    m_imageLine->setObjectName(QStringLiteral("imageStatus"));
    m_imageLine->setAccessibleDescription(QStringLiteral("image status"));
    ThemeRole::set(m_imageLine, QStringLiteral("note"));
    tileTexts->addWidget(tileTitle);
    tileTexts->addWidget(m_imageLine);
    tileRow->addLayout(tileTexts, 1);
    m_choose = new QPushButton(QStringLiteral("Choose"), tile);
    m_choose->setObjectName(QStringLiteral("Choose"));
    m_choose->setAccessibleName(QStringLiteral("Choose"));
    m_choose->setIcon(Icons::icon(QStringLiteral("image"), AppColors::color(AppColors::focus), 18));
    ThemeRole::set(m_choose, QStringLiteral("outlined"));
    connect(m_choose, &QPushButton::clicked, this, [this] { pickImage(); });
    tileRow->addWidget(m_choose);
    col->addWidget(tile);
    // The cache signals for every URL it loads; only the one this form shows repaints the preview.
    // The call after this draws at once with whatever the cache already holds, or the placeholder.
    connect(m_images, &ProductImageCache::imageChanged, this, [this](const QUrl &url) {
        if (url == m_imageUrl)
            refreshPreview();
    });
    refreshPreview();

    // Name
    m_name = addLine(QStringLiteral("Product name *"), QStringLiteral("inventory_2"), false);
    m_name->setInputMethodHints(Qt::ImhPreferUppercase);
    // The name's caption is its placeholder text, so both read "Product name *".
    col->addWidget(labelled(m_name, m_name->placeholderText()));

    // Puts two labelled inputs side by side with equal stretch, as one row of the main column.
    const auto pair = [col](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        col->addLayout(row);
    };

    m_group = addCombo(QStringLiteral("Group *"));
    for (const LookupItem &g : m_lookups.groups)
        m_group->addItem(comboText(g.name), g.id);
    m_unit = addCombo(QStringLiteral("Unit *"));
    for (const LookupItem &u : m_lookups.units)
        m_unit->addItem(comboText(u.name), u.id);
    pair(labelled(m_group, QStringLiteral("Group *")), labelled(m_unit, QStringLiteral("Unit *")));

    m_saleRate = addLine(QStringLiteral("Sale rate"), QStringLiteral("currency_rupee"), true);
    m_purchaseRate = addLine(QStringLiteral("Purchase rate"), QStringLiteral("shopping_cart"), true);
    pair(labelled(m_saleRate, QStringLiteral("Sale rate")), labelled(m_purchaseRate, QStringLiteral("Purchase rate")));

    m_openingStock = addLine(QStringLiteral("Opening stock"), QStringLiteral("inventory"), true);
    m_branch = addCombo(QStringLiteral("Opening branch"));
    // This entry has no data, so indexOfId with no id selects it and idOf reads it back as no
    // branch.
    m_branch->addItem(QStringLiteral("No branch"));
    for (const LookupItem &b : m_lookups.branches)
        m_branch->addItem(comboText(b.name), b.id);
    pair(labelled(m_openingStock, QStringLiteral("Opening stock")),
         labelled(m_branch, QStringLiteral("Opening branch")));

    m_barcode = addLine(QStringLiteral("Barcode"), QStringLiteral("qr_code"), false);
    m_hsn = addLine(QStringLiteral("HSN"), QStringLiteral("tag"), false);
    pair(labelled(m_barcode, QStringLiteral("Barcode")), labelled(m_hsn, QStringLiteral("HSN")));

    m_gstRate = addLine(QStringLiteral("GST rate %"), QStringLiteral("percent"), true);
    col->addWidget(labelled(m_gstRate, QStringLiteral("GST rate %")));

    m_active = new QCheckBox(QStringLiteral("Active product"), this);
    m_active->setObjectName(QStringLiteral("Active product"));
    m_active->setAccessibleName(QStringLiteral("Active product"));
    col->addWidget(m_active);

    m_optionalToggle = new QPushButton(this);
    m_optionalToggle->setObjectName(QStringLiteral("optionalDetails"));
    ThemeRole::set(m_optionalToggle, QStringLiteral("text"));
    connect(m_optionalToggle, &QPushButton::clicked, this, [this] { setShowOptional(!m_showOptional); });
    col->addWidget(m_optionalToggle, 0, Qt::AlignLeft);

    // Optional details
    m_optional = new QWidget(this);
    auto *opt = new QVBoxLayout(m_optional);
    opt->setContentsMargins(0, 0, 0, 0);
    opt->setSpacing(12);
    m_description = new QPlainTextEdit(m_optional);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setAccessibleName(QStringLiteral("Description"));
    m_description->setPlaceholderText(QStringLiteral("Description"));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 20);
    opt->addWidget(labelled(m_description, QStringLiteral("Description")));
    m_subUnitBox = addCombo(QStringLiteral("Sub unit"));
    // The empty string as data lets findData(m_subUnit) match this entry when no sub unit is held.
    m_subUnitBox->addItem(QStringLiteral("No sub unit"), QString());
    for (const QString &s : m_lookups.subUnits)
        m_subUnitBox->addItem(comboText(s), s);
    m_qtyPerUnit = addLine(QStringLiteral("Qty per unit"), QString(), true);
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(labelled(m_subUnitBox, QStringLiteral("Sub unit")), 1);
        row->addWidget(labelled(m_qtyPerUnit, QStringLiteral("Qty per unit")), 1);
        opt->addLayout(row);
    }
    m_stockTracking = addCombo(QStringLiteral("Stock tracking"));
    // "None" is always offered, put first when the lookups leave it out, so the fallback below
    // always finds an entry.
    QStringList tracking = m_lookups.stockTrackingTypes;
    if (!tracking.contains(QStringLiteral("None")))
        tracking.prepend(QStringLiteral("None"));
    for (const QString &t : tracking)
        m_stockTracking->addItem(comboText(t), t);
    opt->addWidget(labelled(m_stockTracking, QStringLiteral("Stock tracking")));
    m_commission = addLine(QStringLiteral("Commission"), QString(), true);
    m_commissionType = addCombo(QStringLiteral("Commission type"));
    m_commissionType->addItem(QStringLiteral("Fixed"), QStringLiteral("Fixed"));
    m_commissionType->addItem(QStringLiteral("Percentage"), QStringLiteral("Percentage"));
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(labelled(m_commission, QStringLiteral("Commission")), 1);
        row->addWidget(labelled(m_commissionType, QStringLiteral("Commission type")), 1);
        opt->addLayout(row);
    }
    col->addWidget(m_optional);

    m_save = new BusyButton(QStringLiteral("Save Item"), QString(), this);
    m_save->setObjectName(QStringLiteral("Save Item"));
    m_save->setIconName(QStringLiteral("check"), Qt::white);
    m_save->setRingColor(Qt::white);
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("stockItemFormFooter"));
    auto *footerCol = new QVBoxLayout(m_footer);
    footerCol->setContentsMargins(18, 8, 18, 18);
    footerCol->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
    // Standing alone the sheet shows its footer last; a bottom sheet takes it over (see open()).
    col->addWidget(m_footer);
    KeyHint::saveOnCtrlEnter(this, m_save);
    WindowOverlay::markFirstField(m_name);

    // Starting values
    const StockItem stored = m_item.value_or(StockItem());
    // The session's branch is used only when the lookups list it; otherwise the fallback is "No
    // branch".
    const std::optional<qint64> sessionBranch =
        listsId(m_lookups.branches, m_session.branchId) ? std::optional<qint64>(m_session.branchId) : std::nullopt;
    if (m_item) {
        m_name->setText(stored.name);
        m_barcode->setText(stored.barcode);
        m_description->setPlainText(stored.description);
        m_hsn->setText(stored.hsn);
        showNumber(m_saleRate, stored.saleRate, false);
        showNumber(m_purchaseRate, stored.purchaseRate, false);
        showNumber(m_gstRate, stored.gstRate, false);
        showNumber(m_openingStock, stored.openingStock, true);
        showNumber(m_qtyPerUnit, stored.qtyPerUnit, true);
        showNumber(m_commission, stored.commission, false);
        // A group, unit or branch the lookups no longer list stays chosen under its own name,
        // so that saving does not move the product elsewhere.
        if (indexOfId(m_group, stored.groupId) < 0)
            m_group->addItem(stored.group.isEmpty() ? QStringLiteral("Group %1").arg(stored.groupId) : stored.group,
                             stored.groupId);
        // Runs after the possible addItem, so the stored group is always found here.
        m_group->setCurrentIndex(indexOfId(m_group, stored.groupId));
        if (indexOfId(m_unit, stored.unitId) < 0)
            m_unit->addItem(stored.unit.isEmpty() ? QStringLiteral("Unit %1").arg(stored.unitId) : stored.unit,
                            stored.unitId);
        m_unit->setCurrentIndex(indexOfId(m_unit, stored.unitId));
        // A stored item without a branch opens on the session's branch when that is listed.
        const std::optional<qint64> branch = stored.branchId ? stored.branchId : sessionBranch;
        // When branch holds no id, the "No branch" entry at index 0 matches, so this add, and its
        // *branch, only runs for a real id the lookups lack.
        if (indexOfId(m_branch, branch) < 0)
            m_branch->addItem(QStringLiteral("Branch %1").arg(*branch), *branch);
        m_branch->setCurrentIndex(indexOfId(m_branch, branch));
        // These three are held as strings and applied to their combos after both branches; the
        // combos only mirror them.
        m_subUnit = stored.subUnit;
        m_stockTrackingType = stored.stockTrackingType;
        m_commissionTypeValue = stored.commissionType;
        m_active->setChecked(stored.isActive);
    } else {
        // A new item starts every rate and the opening stock at 0 and the quantity per unit at 1,
        // each recorded as opened so that saving it untouched sends exactly these numbers.
        for (QLineEdit *edit : {m_saleRate, m_purchaseRate, m_gstRate, m_openingStock, m_commission})
            showNumber(edit, 0, false);
        showNumber(m_qtyPerUnit, 1, true);
        // With no groups or units nothing is selected, and save() then asks for group and unit.
        m_group->setCurrentIndex(m_group->count() > 0 ? 0 : -1);
        m_unit->setCurrentIndex(m_unit->count() > 0 ? 0 : -1);
        m_branch->setCurrentIndex(indexOfId(m_branch, sessionBranch));
        m_subUnit.clear();
        m_stockTrackingType = QStringLiteral("None");
        m_commissionTypeValue = QStringLiteral("Fixed");
        m_active->setChecked(true);
    }
    // A stored sub unit the lookups do not list is added under its own name so it stays chosen;
    // std::max falls back to "No sub unit" (index 0) when the held value is empty.
    if (!m_subUnit.isEmpty() && m_subUnitBox->findData(m_subUnit) < 0)
        m_subUnitBox->addItem(comboText(m_subUnit), m_subUnit);
    m_subUnitBox->setCurrentIndex(std::max(0, m_subUnitBox->findData(m_subUnit)));
    // A stored tracking type outside the offered list shows as "None".
    m_stockTracking->setCurrentIndex(
        std::max(0,
                 m_stockTracking->findData(tracking.contains(m_stockTrackingType) ? m_stockTrackingType
                                                                                  : QStringLiteral("None"))));
    // Any value other than "Percentage" shows as "Fixed"; the held string itself is not changed
    // here.
    m_commissionType->setCurrentIndex(m_commissionTypeValue == u"Percentage" ? 1 : 0);
    // Only a pick by the user replaces the held value.
    connect(m_subUnitBox, &QComboBox::activated, this,
            [this](int i) { m_subUnit = m_subUnitBox->itemData(i).toString(); });
    // activated fires only on a user's pick, not on the setCurrentIndex calls above, so a stored
    // value stays held until the user chooses another.
    connect(m_stockTracking, &QComboBox::activated, this,
            [this](int i) { m_stockTrackingType = m_stockTracking->itemData(i).toString(); });
    connect(m_commissionType, &QComboBox::activated, this,
            [this](int i) { m_commissionTypeValue = m_commissionType->itemData(i).toString(); });

    // The optional section starts hidden; it is opened by the toggle or by save() when one of its
    // numbers does not read.
    setShowOptional(false);
    // Taken last, after every starting value is in place, so the baseline matches the form as
    // first shown.
    m_unchanged = fingerprint();
}

// Combos are compared by index, not by id, and the held strings by value, so picking another entry
// and then the first one again gives the same fingerprint.
QString StockItemFormSheet::fingerprint() const
{
    QStringList fields{m_name->text(),
                       m_barcode->text(),
                       m_description->toPlainText(),
                       m_hsn->text(),
                       QString::number(m_group->currentIndex()),
                       QString::number(m_unit->currentIndex()),
                       QString::number(m_branch->currentIndex()),
                       m_subUnit,
                       m_stockTrackingType,
                       m_commissionTypeValue,
                       m_active->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    // Only fields opened through showNumber are included; both branches of the constructor open
    // all six number fields.
    for (const OpenedNumber &number : m_openedNumbers)
        fields.append(number.edit->text());
    // The unit separator keeps field boundaries apart, so "ab" then "c" differs from "a" then
    // "bc".
    return fields.join(QChar(0x1f));
}

void StockItemFormSheet::showNumber(QLineEdit *edit, double stored, bool quantity)
{
    // A rate opens to the paisa and goes back as it shows (120.456 as 120.46); a quantity opens
    // and goes back as stored, since a count rounded to two decimals (19.9166667 boxes of 12 as
    // 19.92) would change the stock by saving a form nobody touched.
    const QString text = quantity ? quantityFieldText(stored) : numText(stored);
    // Empty text records 0, not the stored number.
    double value = 0.0;
    if (!text.isEmpty())
        value = quantity ? stored : text.toDouble();
    edit->setText(text);
    // Each call appends; untouchedValue takes the first entry for an edit, so each field should be
    // opened only once.
    m_openedNumbers.append({edit, text, value});
}

// Gives the opening value while the text equals the opened text exactly, so typing and then
// restoring the same characters counts as untouched again; a field never opened gives no value.
std::optional<double> StockItemFormSheet::untouchedValue(const QLineEdit *edit) const
{
    for (const OpenedNumber &number : m_openedNumbers) {
        if (number.edit == edit)
            return edit->text() == number.text ? std::optional<double>(number.value) : std::nullopt;
    }
    return std::nullopt;
}

QString StockItemFormSheet::title() const
{
    return m_item ? QStringLiteral("Edit Stock Item") : QStringLiteral("New Stock Item");
}

// The hint doubles as object name, accessible name and placeholder; save() names a refused field
// by its accessible name. Enter in any line edit starts a save.
QLineEdit *StockItemFormSheet::addLine(const QString &hint, const QString &icon, bool numeric)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(hint);
    edit->setAccessibleName(hint);
    edit->setPlaceholderText(hint);
    if (!icon.isEmpty())
        edit->addAction(Icons::icon(icon, AppColors::color(AppColors::hint), 16), QLineEdit::LeadingPosition);
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
    return edit;
}

// The placeholder shows while no entry is selected (index -1).
QComboBox *StockItemFormSheet::addCombo(const QString &hint)
{
    auto *box = new QComboBox(this);
    box->setObjectName(hint);
    box->setAccessibleName(hint);
    box->setPlaceholderText(hint);
    return box;
}

// Moves the input into a new host under a caption; the buddy link lets the caption's shortcut
// focus the input. The host, not the input, is what goes into a layout.
QWidget *StockItemFormSheet::labelled(QWidget *input, const QString &caption)
{
    auto *host = new QWidget(this);
    auto *c = new QVBoxLayout(host);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    auto *label = new PlainLabel(caption, host);
    ThemeRole::set(label, QStringLiteral("caption"));
    label->setBuddy(input);
    c->addWidget(label);
    input->setParent(host);
    c->addWidget(input);
    return host;
}

// An empty optional hides the box; any message, even an empty string, shows it.
void StockItemFormSheet::setError(const std::optional<QString> &message)
{
    m_error = message;
    m_errorText->setText(message.value_or(QString()));
    m_errorBox->setVisible(message.has_value());
}

// The toggle's text, accessible name and arrow icon follow the shown state, so screen readers hear
// what a click will do.
void StockItemFormSheet::setShowOptional(bool show)
{
    m_showOptional = show;
    m_optional->setVisible(show);
    const QString text = show ? QStringLiteral("Hide optional details") : QStringLiteral("More optional details");
    m_optionalToggle->setText(text);
    m_optionalToggle->setAccessibleName(text);
    m_optionalToggle->setIcon(Icons::icon(show ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                          AppColors::color(AppColors::focus), 18));
}

// Drawn at the screen's pixel ratio so the 58-pixel tile stays sharp on dense displays.
void StockItemFormSheet::refreshPreview()
{
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(QSize(58, 58) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 58, 58), 10, 10);
    const QImage image = m_images ? m_images->image(m_imageUrl) : QImage();
    if (!image.isNull()) {
        p.setClipPath(clip);
        const QImage scaled =
            image.scaled(QSize(58, 58) * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QRectF source(QPointF(0, 0), QSizeF(scaled.size()));
        const QSizeF want = QSizeF(58, 58) * dpr;
        source = QRectF((source.width() - want.width()) / 2, (source.height() - want.height()) / 2, want.width(),
                        want.height());
        p.drawImage(QRectF(0, 0, 58, 58), scaled, source);
    } else {
        p.fillPath(clip, AppColors::color(AppColors::accentFaint));
        // The 28-pixel icon at 15, 15 sits centred in the 58-pixel tile: (58 - 28) / 2 = 15.
        p.drawPixmap(15, 15, Icons::pixmap(QStringLiteral("inventory_2"), 28, AppColors::color(AppColors::focus), dpr));
    }
    p.end();
    m_preview->setPixmap(pixmap);
}

QCoro::Task<> StockItemFormSheet::pickImage()
{
    // The desktop has no upload path for product pictures; the pick finds nothing to apply.
    co_await pickImageFile();
}

// A second request while one is on its way is dropped, so a double click or repeated Enter sends
// once.
QCoro::Task<> StockItemFormSheet::save()
{
    if (m_state->isSaving())
        co_return;
    const std::optional<qint64> groupId = idOf(m_group);
    const std::optional<qint64> unitId = idOf(m_unit);
    // Group and unit are required; with no lookups, or nothing selected, nothing is sent.
    if (!groupId || !unitId) {
        setError(QStringLiteral("Select group and unit."));
        co_return;
    }

    SaveStockItemArgs args;
    // Every number field the user edited reads as written, grouping included; the first one that
    // does not read is pointed out and nothing is sent. Each takes what its kind takes: rates and
    // the commission to the paisa up to the largest amount, stock to the gram (below 0 allowed),
    // GST from 0 to 100 %. A field left as it opened sends its stored number as it shows it.
    NumberInputRules stock = NumberFields::quantity;
    // A copy of the quantity rules; only the opening stock may go below zero, not the quantity per
    // unit.
    stock.negative = true;
    const struct
    {
        QLineEdit *edit;
        double *value;
        NumberInputRules rules;
    } numbers[] = {
        {m_saleRate, &args.saleRate, NumberFields::money},
        {m_purchaseRate, &args.purchaseRate, NumberFields::money},
        {m_openingStock, &args.openingStock, stock},
        {m_gstRate, &args.gstRate, NumberFields::percent},
        {m_qtyPerUnit, &args.qtyPerUnit, NumberFields::quantity},
        {m_commission, &args.commission, NumberFields::money},
    };
    for (const auto &field : numbers) {
        // An untouched field skips reading, so a value that its rules would refuse still goes back
        // as it opened.
        if (const std::optional<double> untouched = untouchedValue(field.edit)) {
            *field.value = *untouched;
            continue;
        }
        const NumberReading reading = readNumberInput(field.edit->text(), field.rules);
        if (!reading.ok()) {
            // Quantity per unit and commission live in the optional section; it is opened so the
            // marked field can be seen.
            if (!field.edit->isVisibleTo(this))
                setShowOptional(true);
            setError(numberRefusalText(field.edit->accessibleName(), reading));
            SnackBar::markField(field.edit);
            field.edit->selectAll();
            co_return;
        }
        *field.value = *reading.value;
    }
    // The error clears only once every number has read, so a refused field keeps its message until
    // the next save.
    setError(std::nullopt);

    if (m_item)
        args.id = m_item->id;
    args.companyId = m_session.companyId;
    // Text fields are trimmed; an empty name is not refused here.
    args.name = m_name->text().trimmed();
    args.barcode = m_barcode->text().trimmed();
    args.description = m_description->toPlainText().trimmed();
    // The "No branch" entry sends no branch id.
    args.branchId = idOf(m_branch);
    args.unitId = *unitId;
    args.groupId = *groupId;
    args.hsn = m_hsn->text().trimmed();
    args.subUnit = m_subUnit;
    args.isActive = m_active->isChecked();
    args.commissionType = m_commissionTypeValue;
    args.stockTrackingType = m_stockTrackingType;

    // The outcome comes back through the state's signals connected in the constructor: failed
    // fills the error box, saved is passed on.
    co_await m_state->save(std::move(args));
}

QCoro::Task<bool> StockItemFormSheet::open(QWidget *anchor, PosApi api, Session session, StockItemLookups lookups,
                                           std::optional<StockItem> item, ProductImageCache *images)
{
    // The form has no parent of its own; the bottom sheet takes it as its content.
    auto *content =
        new StockItemFormSheet(std::move(api), std::move(session), std::move(lookups), std::move(item), images);
    auto *sheet = new BottomSheet(anchor, content);
    sheet->setObjectName(QStringLiteral("stockItemFormBottomSheet"));
    // The save stays in sight under the fields, and Ctrl+Enter reaches it from the footer too.
    sheet->setFooter(content->footer());
    KeyHint::saveOnCtrlEnter(content->footer(), content->saveButton());
    // Only a save closes the sheet with result 1; every other close gives another result or none.
    connect(content, &StockItemFormSheet::saved, sheet, [sheet] { sheet->done(1); });
    // Esc, a click beside the sheet or the way back ask before typed input is thrown away.
    sheet->setDiscardCheck(
        [content = QPointer<StockItemFormSheet>(content)] { return content && content->hasChanges(); });
    // While the product is on its way they hold, and say so: the sheet closes as saved, or stays
    // with the error. After a save with no answer they say the product may be stored.
    SaveHold::bind(sheet, content->state());
    sheet->present();
    // Focus goes to the name after present(), so the first key typed lands there.
    content->nameInput()->setFocus(Qt::PopupFocusReason);
    const std::optional<int> result = co_await WindowOverlay::waitForResult(sheet);
    // No result, or any result other than 1, reads as not saved.
    co_return result == 1;
}
