/*
 * Builds the export sheet's option tiles and the form that shares a GST PDF with a CA, with a
 * painted illustration at the form's top. execExportOptions fills a ReportSheet with one
 * ExportOptionTile per option and completes with the tapped tile's index. ShareWithCaForm collects
 * a name, e-mail and WhatsApp number. send() opens a chat link, or a mail link when no number is
 * usable, through the launcher. It then hands the PDF to ReportExporter and emits sent() only when
 * that share completes.
 */
#include "features/sale_report/sale_report_sheets.h"

#include "core/theme/app_theme.h"
#include "core/platform/app_config.h"
#include "core/api/pos_api.h"
#include "core/reports/report_text.h"
#include "core/utils/chat_number.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/window_overlay.h"
#include "core/theme/app_text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The picture at the top of the CA sheet: a phone receiving a file, with three small captions.
class CaIllustration : public QWidget
{
public:
    explicit CaIllustration(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(140);
        // Taps pass through the picture to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The card sits 16 pixels in from each side and 8 from top and bottom, inside the fixed
        // 140-pixel height.
        const QRectF area = QRectF(rect()).adjusted(16, 8, -16, -8);
        QLinearGradient fill(area.topLeft(), area.bottomRight());
        fill.setColorAt(0, AppColors::color(AppColors::accentSoft));
        fill.setColorAt(1, AppColors::color(AppColors::accentFaint));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(area, 16, 16);
        const int icon = 64;
        p.drawPixmap(QPointF(area.center().x() - icon / 2.0, area.center().y() - icon / 2.0),
                     Icons::pixmap(QStringLiteral("send_to_mobile"), icon, AppColors::color(AppColors::focus),
                                   devicePixelRatioF()));
        QFont f = font();
        f.setPixelSize(TextSize::small);
        f.setBold(true);
        p.setFont(f);
        const QFontMetricsF fm(f);
        // Each caption becomes a white pill sized to its text plus 8 pixels a side and 4 above and
        // below. It is placed 12 pixels in from the corner its alignment names, and a radius of
        // half its height rounds its ends fully.
        auto bubble = [&](const QString &text, Qt::Alignment where) {
            const QSizeF size(fm.horizontalAdvance(text) + 16, fm.height() + 8);
            // With AlignRight the pill ends 12 pixels before the card's right edge: its x is the
            // right edge minus 12 minus the pill's width.
            const double x = (where & Qt::AlignLeft) ? area.left() + 12 : area.right() - 12 - size.width();
            const double y = (where & Qt::AlignTop) ? area.top() + 12 : area.bottom() - 12 - size.height();
            const QRectF r(QPointF(x, y), size);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(r, size.height() / 2, size.height() / 2);
            p.setPen(AppColors::color(AppColors::ink));
            p.drawText(r, Qt::AlignCenter, text);
        };
        bubble(ShareWithCaForm::tr("Seamless Sharing"), Qt::AlignLeft | Qt::AlignTop);
        bubble(ShareWithCaForm::tr("Real-Time Access"), Qt::AlignRight | Qt::AlignTop);
        bubble(ShareWithCaForm::tr("Secure Transfer"), Qt::AlignLeft | Qt::AlignBottom);
    }
};

QLabel *caption(const QString &text, bool required, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The text is escaped before markup is added, so characters such as "<" in it show literally.
    QString html = text.toHtmlEscaped();
    if (required)
        html += (QStringLiteral("<span style=\"color:") + AppColors::css(AppColors::danger)
                 + QStringLiteral("\"> *</span>"));
    label->setText(html);
    ThemeRole::set(label, QStringLiteral("fieldLabel"));
    return label;
}

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    // The visible name doubles as object and accessible name, so the field can be found by either.
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    edit->setMinimumHeight(42);
    return edit;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ExportOptionTile

ExportOptionTile::ExportOptionTile(const QString &title, const QString &iconName, const QString &badge, QWidget *parent)
    : QAbstractButton(parent),
      m_icon(iconName),
      m_badge(badge)
{
    setText(title);
    setObjectName(title);
    setAccessibleName(title);
    // Screen readers hear the badge only when there is one.
    if (!badge.isEmpty())
        setAccessibleDescription(badge);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExportOptionTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Focus or hover tints the whole tile, so keyboard users can see which option is current.
    if (hasFocus() || underMouse())
        p.fillRect(rect(), AppColors::color(AppColors::surfaceMuted));
    // A 36-pixel square sits 16 pixels from the left, centred vertically. The 22-pixel icon drawn
    // 7 pixels in leaves an even margin (7 + 22 + 7 = 36).
    const QRect square(16, (height() - 36) / 2, 36, 36);
    QColor tint = AppColors::color(AppColors::focus);
    tint.setAlphaF(0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(square, 10, 10);
    if (!m_icon.isEmpty())
        p.drawPixmap(square.x() + 7, square.y() + 7,
                     Icons::pixmap(m_icon, 22, AppColors::color(AppColors::focus), devicePixelRatioF()));

    QFont f = font();
    f.setPixelSize(TextSize::lead);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(AppColors::color(AppColors::ink));
    // Text starts 14 pixels past the square, and room is what is left before a 16-pixel right
    // margin. At a width of 260 the square ends at 51, the text starts at 65 and room is 179.
    const int x = square.right() + 14;
    const QFontMetrics fm = p.fontMetrics();
    const int room = width() - x - 16;
    // Rounded up: an advance rounded down would elide a title that fits.
    const int textWidth = std::min(int(std::ceil(QFontMetricsF(p.font()).horizontalAdvance(text()))) + 1, room);
    // A title wider than room is cut with an ellipsis at its right end.
    p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(text(), Qt::ElideRight, room));
    if (m_badge.isEmpty())
        return;
    QFont b = font();
    b.setPixelSize(TextSize::micro);
    b.setBold(true);
    const QFontMetrics bm(b);
    // The badge starts 8 pixels after the title's width, which is capped at room, so a long title
    // puts the badge at the room's end. The badge is its text's width plus 12 pixels wide.
    const QRect pill(x + textWidth + 8, (height() - 18) / 2, bm.horizontalAdvance(m_badge) + 12, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::danger));
    p.drawRoundedRect(pill, 9, 9);
    p.setFont(b);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, m_badge);
}

QCoro::Task<int> execExportOptions(QWidget *anchor, const QString &title, const QString &objectName,
                                   const QList<ExportOption> &options)
{
    // The sheet has no parent; exec shows it over the anchor's window.
    auto *sheet = new ReportSheet(title);
    sheet->setObjectName(objectName);
    auto *list = new QWidget(sheet);
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 6, 0, 12);
    col->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto *tile = new ExportOptionTile(options[i].title, options[i].icon, options[i].badge, list);
        // The sheet opens on its first choice, not on its close button.
        if (i == 0)
            WindowOverlay::markFirstField(tile);
        col->addWidget(tile);
        // Each tile captures its own index, so the sheet finishes with the option's position in
        // the given list.
        QObject::connect(tile, &QAbstractButton::clicked, sheet, [sheet, i] { sheet->finish(i); });
    }
    sheet->bodyLayout()->addWidget(list);
    const int chosen = co_await sheet->exec(anchor);
    co_return chosen;
}

// ---------------------------------------------------------------------------------------------
// ShareWithCaForm

ShareWithCaForm::ShareWithCaForm(FileContent pdf, QString fileName, QDate from, QDate to,
                                 std::shared_ptr<UrlLauncher> launcher, std::shared_ptr<ShareService> share,
                                 QWidget *parent)
    : QWidget(parent),
      m_pdf(std::move(pdf)),
      m_fileName(std::move(fileName)),
      m_from(from),
      m_to(to),
      m_launcher(std::move(launcher)),
      m_share(std::move(share))
{
    setObjectName(QStringLiteral("shareWithCaForm"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 16);
    col->setSpacing(6);
    col->addWidget(new CaIllustration(this));

    auto *fields = new QVBoxLayout;
    fields->setContentsMargins(20, 8, 20, 0);
    fields->setSpacing(6);
    m_name = field(tr("CA's Name"), this);
    m_email = field(tr("CA's Email"), this);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The phone field is not built with field(). It sits bare inside a frame that draws the
    // field's border, with the prefix beside it.
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(tr("CA's WhatsApp Number"));
    m_phone->setAccessibleName(tr("CA's WhatsApp Number"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    ThemeRole::set(m_phone, QStringLiteral("bare"));

    // The number is typed after a fixed "+91" prefix, as in the shop's other phone fields.
    auto *phoneBox = new QFrame(this);
    phoneBox->setObjectName(QStringLiteral("phoneBox"));
    ThemeRole::set(phoneBox, QStringLiteral("field"));
    phoneBox->setMinimumHeight(42);
    auto *phoneRow = new QHBoxLayout(phoneBox);
    phoneRow->setContentsMargins(12, 0, 12, 0);
    phoneRow->setSpacing(4);
    // The prefix is a separate label, so m_phone's text holds only what the user types.
    auto *prefix = new PlainLabel(QStringLiteral("🇮🇳 +91  "), phoneBox);
    prefix->setAccessibleDescription(tr("country code"));
    ThemeRole::set(prefix, QStringLiteral("body"));
    phoneRow->addWidget(prefix);
    phoneRow->addWidget(m_phone, 1);

    fields->addWidget(caption(tr("CA's Name"), false, this));
    fields->addWidget(m_name);
    fields->addSpacing(6);
    fields->addWidget(caption(tr("CA's Email"), true, this));
    fields->addWidget(m_email);
    fields->addSpacing(6);
    fields->addWidget(caption(tr("CA's WhatsApp Number"), true, this));
    fields->addWidget(phoneBox);
    col->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 14, 20, 0);
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(tr("Cancel"));
    cancel->setAccessibleName(tr("Cancel"));
    ThemeRole::set(cancel, QStringLiteral("outlined"));
    cancel->setMinimumHeight(44);
    m_send = new BusyButton(tr("Send"), {}, this);
    m_send->setObjectName(tr("Send"));
    m_send->setRingColor(Qt::white);
    m_send->setMinimumHeight(44);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_send, 1);
    col->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &ShareWithCaForm::cancelled);
    // The task send() returns is not awaited here; the m_sending flag guards against repeated
    // taps.
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
}

bool ShareWithCaForm::hasTypedInput() const
{
    // Raw text is checked, so a field holding only spaces still counts as typed.
    return !m_name->text().isEmpty() || !m_email->text().isEmpty() || !m_phone->text().isEmpty();
}

QString ShareWithCaForm::message(const QString &caName)
{
    // A blank or spaces-only name falls back to "CA", so the greeting reads "Hi CA,".
    const QString name = caName.trimmed().isEmpty() ? QStringLiteral("CA") : caName.trimmed();
    return QStringLiteral("Hi ") + name + QStringLiteral(",\nPlease find the sale report attached.\n\nRegards");
}

std::optional<QUrl> ShareWithCaForm::chatLink(const QString &phone, const QString &caName)
{
    // chatNumber reduces the typed number, and an empty result means no chat link.
    const QString number = chatNumber(phone);
    if (number.isEmpty())
        return std::nullopt;
    return AppConfig::whatsAppLink(number, message(caName));
}

QUrl ShareWithCaForm::mailLink(const QString &address, const QDate &from, const QDate &to, const QString &caName)
{
    const QString subject = QStringLiteral("Sale Report ") + ReportText::slashDate(from) + QStringLiteral(" to ")
        + ReportText::slashDate(to);
    const QByteArray text = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address.trimmed(), "@+")
        + QByteArrayLiteral("?subject=") + PosApi::uriComponent(subject).toUtf8() + QByteArrayLiteral("&body=")
        + PosApi::uriComponent(message(caName)).toUtf8();
    // StrictMode makes malformed percent-encoding yield an invalid URL instead of a corrected one.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QCoro::Task<> ShareWithCaForm::send()
{
    // A second tap while a send is in progress does nothing.
    if (m_sending)
        co_return;
    const QString email = m_email->text().trimmed();
    const std::optional<QUrl> chat = chatLink(m_phone->text(), m_name->text());
    // With neither a usable number nor an address, nothing is opened or shared, and the user is
    // told what to enter.
    if (!chat && email.isEmpty()) {
        SnackBar::show(this, tr("Enter CA email or WhatsApp number"));
        co_return;
    }
    m_sending = true;
    m_send->setBusy(true);
    // With a number the chat carries the message and the address stays unused. A link that no
    // application takes is skipped: the PDF is shared all the same.
    openExternal(m_launcher.get(), chat ? *chat : mailLink(email, m_from, m_to, m_name->text()));

    // The form may be closed during the share; the guarded pointer tells whether this object still
    // exists after the await.
    QPointer<ShareWithCaForm> self(this);
    const ReportExporter exporter(this, nullptr, m_share);
    const ReportExporter::Outcome outcome = co_await exporter.sharePdf(ReportExporter::ready(m_pdf), m_fileName);
    // If the form was destroyed, no member may be touched, so the coroutine stops here.
    if (!self)
        co_return;
    // The busy state is cleared on every outcome, so a failed or dismissed share can be sent
    // again.
    m_sending = false;
    m_send->setBusy(false);
    // A failure has shown its text; a dismissed share leaves the form as it was, to try again.
    if (outcome == ReportExporter::Outcome::Done)
        emit sent();
}
