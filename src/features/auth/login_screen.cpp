/*
 * Builds the sign-in screen as one form widget that moves between two prebuilt pages, a wide page
 * with a brand panel and a phone page with a single scrolling column, held in a stacked layout.
 * Construction must run in order: state signals are connected, buildForm creates the fields and
 * button, each page builder creates its empty form slot, and only then does applyLayout place the
 * form. A LoginScreenState drives sign-in, turning the button busy and showing failures in a snack
 * bar. The forgot-password link opens a bottom sheet with its own ResetRequestSendState, and the
 * call-to-action buttons open WhatsApp with a prefilled message through the injected URL launcher.
 */
#include "features/auth/login_screen.h"

#include "core/base/app_error.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/platform/app_config.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icon_label.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/responsive_shell.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Wraps a PlainLabel with a theme role and a tone that the styles key on. Wrapping is on by
// default; single-line badges and notes pass false so they keep their natural width.
QLabel *textLabel(const QString &text, const QString &role, ThemeRole::Tone tone, QWidget *parent, bool wrap = true)
{
    auto *l = new PlainLabel(text, parent);
    ThemeRole::set(l, role);
    ThemeRole::setTone(l, tone);
    l->setWordWrap(wrap);
    return l;
}

// Same label with no tone, for the many plain captions.
QLabel *textLabel(const QString &text, const QString &role, QWidget *parent, bool wrap = true)
{
    return textLabel(text, role, ThemeRole::Tone::None, parent, wrap);
}

// The brand word in the size of a page's title.
QString brandWordHtml()
{
    // QString::arg fills the lowest free placeholder first, so the int call fills every %1 with
    // the display size, then the two-string call fills %2 and %3. The outer spans take the accent
    // colour and the middle span takes the warning colour.
    return QStringLiteral("<span style=\"font-size:%1px; font-weight:900; color:%2;\">Brook</span>"
                          "<span style=\"font-size:%1px; font-weight:900; color:%3;\">Q</span>"
                          "<span style=\"font-size:%1px; font-weight:900; color:%2;\">Vale</span>")
        .arg(TextSize::display)
        .arg(AppColors::css(AppColors::accent), AppColors::css(AppColors::warning));
}

// Builds a square card-styled label of the given size that shows the logo from resources. If the
// logo cannot be loaded, it shows the storefront icon in the focus colour instead. Without a
// parent, the device pixel ratio falls back to 1.0.
QWidget *logoTile(QWidget *parent, int size)
{
    auto *tile = new PlainLabel(parent);
    tile->setObjectName(QStringLiteral("logoTile"));
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    ThemeRole::set(tile, QStringLiteral("card"));
    // Runs before the pixmap is read from the ":/" resource path, which needs the icon resources
    // in place.
    Icons::ensureResources();
    const QPixmap logo(QStringLiteral(":/assets/brookqvale-logo.png"));
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    if (!logo.isNull()) {
        // The image is scaled in physical pixels and then tagged with the ratio, so it stays
        // sharp. For example, size 48 at ratio 2 scales to 76×76 device pixels, which are drawn as
        // 38×38 logical pixels inside the tile.
        QPixmap scaled = logo.scaled(QSize(size - 10, size - 10) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        tile->setPixmap(scaled);
    } else {
        tile->setPixmap(
            Icons::pixmap(QStringLiteral("storefront"), size - 14, AppColors::color(AppColors::focus), dpr));
    }
    return tile;
}

// A themed QFrame whose object name tells its uses apart, such as "miniCard", "featureRow" and
// "phoneFormCard", for styles and lookups.
QWidget *card(QWidget *parent, const QString &name = QStringLiteral("card"))
{
    auto *w = new QFrame(parent);
    w->setObjectName(name);
    ThemeRole::set(w, QStringLiteral("card"));
    return w;
}

// Pins the icon label to its own size so the surrounding layouts cannot stretch it.
QLabel *fixedIcon(const QString &icon, int size, const QColor &color, QWidget *parent)
{
    QLabel *l = iconLabel(icon, size, color, parent);
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// The state object is a child of this screen and lives as long as it does. The URL launcher is
// shared with the caller.
LoginScreen::LoginScreen(QString baseUrl, OnLoggedIn onLoggedIn, std::shared_ptr<UrlLauncher> urlLauncher,
                         QWidget *parent)
    : QWidget(parent),
      m_serverUrl(std::move(baseUrl)),
      m_state(new LoginScreenState(std::move(onLoggedIn), this)),
      m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(QStringLiteral("loginScreen"));
    // Every change re-reads isSaving, so the button shows its ring exactly while a sign-in is in
    // flight and clears it on success or failure.
    connect(m_state, &FormSaveState::changed, this, [this] { m_signIn->setBusy(m_state->isSaving()); });
    // A failed sign-in leaves the typed text in place and reports the message over this screen.
    connect(m_state, &FormSaveState::failed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    setAutoFillBackground(true);
    m_form = buildForm();
    // Both pages are built once and kept, so switching layouts only changes which page is current.
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_widePage = buildWideLayout();
    m_phonePage = buildPhoneLayout();
    m_pages->addWidget(m_widePage);
    m_pages->addWidget(m_phonePage);
    m_wide = false; // forces the first applyLayout to place the form
    applyLayout(true);
}

// Prefilled WhatsApp text for the "Start Smart ERP Today" buttons. ctaButton uses it for every
// label other than "Book Free Demo".
QString LoginScreen::startMessage()
{
    return QStringLiteral("Hello Harlowind,\n\nI'm interested in starting with BrookQVale ERP.\n"
                          "Please help me get started.\n\nThank you!");
}

// Prefilled text for the "Book Free Demo" buttons.
QString LoginScreen::demoMessage()
{
    return QStringLiteral("Hello Harlowind,\n\nI'd like to book a FREE demo of BrookQVale ERP.\n"
                          "Please schedule a demo session for me.\n\nThank you!");
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Re-evaluated on every resize. A width of 899 picks the phone page and 900 picks the wide
    // page. applyLayout returns at once when nothing changes, so repeated resizes cost little.
    applyLayout(width() >= wideBreakpoint);
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen opens ready for the e-mail, not on the first link of the presentation beside it.
    QWidget *focused = QApplication::focusWidget();
    // Focus moves to the e-mail field only when nothing inside this screen already holds it, so
    // showing the screen again does not pull the user out of the password field.
    if (!focused || !isAncestorOf(focused))
        m_email->input()->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::applyLayout(bool wide)
{
    // The parent check lets the first call place the form even if the flag already matches.
    if (wide == m_wide && m_form->parentWidget())
        return;
    m_wide = wide;
    // The one form moves between the two layouts, so typed text, focus and flags stay.
    QWidget *focused = focusWidget();
    // Checked before the move, because reparenting can take focus away from the field that held
    // it.
    const bool hadFocus = focused && m_form->isAncestorOf(focused);
    (wide ? m_wideFormSlot : m_phoneFormSlot)->addWidget(m_form);
    // Qt hides a widget when its parent changes, so the form must be shown again after each move.
    m_form->show();
    // The wide page spells "Sign in" and the phone page "Sign In". The object name follows the
    // visible label so lookups by name match what is shown.
    const QString label = wide ? tr("Sign in") : tr("Sign In");
    m_signIn->setLabel(label);
    m_signIn->setObjectName(label);
    m_pages->setCurrentWidget(wide ? m_widePage : m_phonePage);
    if (hadFocus)
        focused->setFocus();
}

QWidget *LoginScreen::buildForm()
{
    // Created without a parent; the form gets one when applyLayout puts it into a slot.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("signInForm"));
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    m_email = new TextField(tr("Email address"), QStringLiteral("email"), form);
    m_email->setPlaceholder(QStringLiteral("you@yourshop.in"));
    // A check returns an empty string when the value is valid. The e-mail is trimmed first, so
    // input made only of spaces counts as empty.
    m_email->setCheck([](const QString &v) { return v.trimmed().isEmpty() ? tr("Email is required") : QString(); });
    col->addWidget(m_email);

    m_password = new TextField(tr("Password"), QStringLiteral("lock"), form);
    m_password->setPlaceholder(QStringLiteral("••••••••"));
    m_password->setPassword(true);
    // The password is not trimmed, so a value made only of spaces passes this check.
    m_password->setCheck([](const QString &v) { return v.isEmpty() ? tr("Password is required") : QString(); });
    col->addWidget(m_password);
    // Enter starts a sign-in, but never a second one while the first runs.
    connect(m_password, &TextField::submitted, this, [this] {
        if (!m_state->isSaving())
            login();
    });

    auto *forgot = new QPushButton(tr("Forgot password?"), form);
    // The object name is the translated label, matching the visible text as the sign-in button
    // does.
    forgot->setObjectName(tr("Forgot password?"));
    forgot->setAccessibleName(tr("Forgot password?"));
    ThemeRole::set(forgot, QStringLiteral("text"));
    forgot->setCursor(Qt::PointingHandCursor);
    connect(forgot, &QPushButton::clicked, this, &LoginScreen::showForgotPassword);
    col->addWidget(forgot, 0, Qt::AlignRight);

    m_signIn = new BusyButton(tr("Sign in"), QString(), form);
    m_signIn->setIconName(QStringLiteral("login"), AppColors::color(AppColors::accentInk));
    ThemeRole::set(m_signIn, QStringLiteral("commit"));
    // Busy, the button is drawn disabled (grey): the ring turns to the accent to show on it.
    m_signIn->setRingColor(AppColors::color(AppColors::accent));
    m_signIn->setCursor(Qt::PointingHandCursor);
    connect(m_signIn, &QPushButton::clicked, this, [this] { login(); });
    col->addWidget(m_signIn);
    return form;
}

// Returns early while a sign-in is already running, so the button and Enter can never start two at
// once. validateAll must accept both fields before the request is made. Success goes through the
// onLoggedIn callback held by the state, and failure goes through its failed signal.
QCoro::Task<> LoginScreen::login()
{
    if (m_state->isSaving() || !TextField::validateAll({m_email, m_password}))
        co_return;
    co_await m_state->login(m_serverUrl, m_email->text(), m_password->text());
}

// Builds a new sheet and a new request state each time the link is pressed. The request state is a
// child of the sheet content, so it goes away with that content.
void LoginScreen::showForgotPassword()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("forgotPasswordSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 4, 24, 24);
    col->setSpacing(14);

    auto *head = new QHBoxLayout;
    head->addWidget(fixedIcon(QStringLiteral("lock_reset"), 26, AppColors::color(AppColors::focus), content));
    head->addWidget(textLabel(tr("Forgot Password?"), QStringLiteral("heading"), content));
    head->addStretch(1);
    col->addLayout(head);
    col->addWidget(
        textLabel(tr("Send a reset request to your Admin. They will share a new temporary password via WhatsApp."),
                  QStringLiteral("fieldLabel"), content));

    auto *email = new TextField(tr("Your Email"), QStringLiteral("email"), content);
    // Prefilled with the trimmed e-mail from the sign-in form.
    email->setText(m_email->text().trimmed());
    email->setCheck([](const QString &v) { return v.trimmed().isEmpty() ? tr("Required") : QString(); });
    col->addWidget(email);

    auto *phone = new TextField(tr("WhatsApp Number"), QStringLiteral("phone"), content);
    phone->setPlaceholder(QStringLiteral("9876543210"));
    // Only a hint for on-screen keyboards; it does not stop other characters from being typed.
    phone->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The check counts characters after trimming the ends. "9876543210" passes, "987654321" fails,
    // and "98765 4321" passes because the inner space counts.
    phone->setCheck([](const QString &v) { return v.trimmed().size() < 10 ? tr("Enter valid phone") : QString(); });
    col->addWidget(phone);

    auto *send = new BusyButton(tr("Send Reset Request"), QString(), content);
    send->setObjectName(tr("Send Reset Request"));
    send->setIconName(QStringLiteral("send"), AppColors::color(AppColors::accentInk));
    send->setCursor(Qt::PointingHandCursor);
    col->addWidget(send);

    auto *sheet = new BottomSheet(this, content);
    auto *request = new ResetRequestSendState(content);
    // The e-mail comes from the sign-in form: only what is typed here asks before the sheet goes.
    sheet->setDiscardCheck(
        [email, phone, opened = email->text()] { return email->text() != opened || !phone->text().isEmpty(); });
    // While the request is on its way the sheet holds: it closes as sent, or stays with the error.
    sheet->setSaveRunningCheck([request] { return request->isSaving(); });
    // Using the button as the connection context ends this connection together with the button.
    connect(request, &FormSaveState::changed, send, [request, send] { send->setBusy(request->isSaving()); });
    connect(request, &FormSaveState::failed, sheet, [sheet](const QString &text) {
        // A failure that arrives after the sheet has closed is dropped instead of shown.
        if (sheet->isOpen())
            SnackBar::show(sheet, text, SnackBar::Error);
    });
    connect(request, &ResetRequestSendState::sent, sheet, [sheet] {
        if (!sheet->isOpen())
            return;
        // The host is taken before done(1) closes the sheet, so the success message appears on the
        // screen that stays.
        QWidget *host = sheet->parentWidget();
        sheet->done(1);
        SnackBar::show(host, QObject::tr("Request sent! Admin will share your new password via WhatsApp."));
    });
    // A copy of the address is captured, so the click handler does not need this screen.
    const QString baseUrl = m_serverUrl;
    connect(send, &QPushButton::clicked, request, [request, baseUrl, email, phone] {
        // Clicks made while a request runs, or while a field fails its check, send nothing.
        if (!request->isSaving() && TextField::validateAll({email, phone}))
            request->send(baseUrl, email->text(), phone->text());
    });
    sheet->present();
    // Focus goes to the e-mail field after the sheet is presented.
    email->input()->setFocus();
}

void LoginScreen::openWhatsApp(const QString &message)
{
    // The link combines the configured sales number with the prefilled message.
    const QUrl link = AppConfig::whatsAppLink(AppConfig::salesWhatsApp(), message);
    openExternal(m_urlLauncher.get(), link);
}

// ---------------------------------------------------------------------------------------------
// Presentation

QPushButton *LoginScreen::ctaButton(const QString &text, const QString &icon, ThemeRole::Tone tone, bool fullWidth)
{
    // Accessibility::literal is applied to the text shown on the button, while the object name and
    // the accessible name keep the plain label.
    auto *b = new QPushButton(Accessibility::literal(text));
    b->setObjectName(text);
    b->setAccessibleName(text);
    b->setIcon(Icons::icon(icon, AppColors::color(AppColors::accentInk), 20));
    b->setCursor(Qt::PointingHandCursor);
    ThemeRole::setTone(b, tone);
    // Only the inline buttons on the wide page get the large radius; full-width phone buttons keep
    // the default.
    if (!fullWidth)
        ThemeRole::setRadius(b, ThemeRole::Radius::Large);
    // The message is chosen once from the label and captured by value. "Book Free Demo" gets the
    // demo text, and any other label gets the start text.
    const QString message = text == tr("Book Free Demo") ? demoMessage() : startMessage();
    connect(b, &QPushButton::clicked, this, [this, message] { openWhatsApp(message); });
    return b;
}

// The logo and brand word, with the tagline below the word. The brand word is rich text, so it
// gets an explicit accessible name. The phone page passes true to add the AI badge at the right
// end.
QWidget *LoginScreen::brandRow(bool withAiPill)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(logoTile(row, 48));
    auto *words = new QVBoxLayout;
    words->setSpacing(0);
    auto *brand = new QLabel(brandWordHtml(), row);
    brand->setTextFormat(Qt::RichText);
    brand->setObjectName(QStringLiteral("brandWord"));
    brand->setAccessibleName(QStringLiteral("BrookQVale"));
    words->addWidget(brand);
    words->addWidget(
        textLabel(QStringLiteral("Smart Inventory. Better Business."), QStringLiteral("note"), row, false));
    h->addLayout(words);
    h->addStretch(1);
    if (withAiPill) {
        auto *pill =
            textLabel(QStringLiteral("🧠 AI-ERP"), QStringLiteral("badge"), ThemeRole::Tone::Highlight, row, false);
        h->addWidget(pill);
    }
    return row;
}

// Builds a new strip on each call, because each page needs its own copy of the widget.
QWidget *LoginScreen::benefitStrip()
{
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("benefitStrip"));
    ThemeRole::set(strip, QStringLiteral("callout"));
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(14, 12, 14, 12);
    h->addWidget(
        textLabel(QStringLiteral(
                      "✓  Reduce errors, save time, control stock and make faster business decisions with confidence."),
                  QStringLiteral("caption"), ThemeRole::Tone::Accent, strip));
    return strip;
}

// Four cards in a two-column grid whose columns get equal stretch, so both columns share the width
// evenly.
QWidget *LoginScreen::miniCards()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const struct
    {
        const char *icon, *title, *subtitle;
    } cards[] = {
        {"shield", "Reduce Errors", "Automate daily tasks"},
        {"bolt", "Save Time", "Work faster & smarter"},
        {"inventory_2", "Control Stock", "Real-time visibility"},
        {"auto_awesome", "Better Decisions", "AI-driven insights"},
    };
    for (int i = 0; i < 4; ++i) {
        QWidget *c = card(box, QStringLiteral("miniCard"));
        auto *v = new QVBoxLayout(c);
        v->setContentsMargins(14, 12, 14, 12);
        v->setSpacing(4);
        // The icon names are plain ASCII, while the titles go through fromUtf8 in case they hold
        // other characters.
        v->addWidget(fixedIcon(QString::fromLatin1(cards[i].icon), 22, AppColors::color(AppColors::highlight), c));
        v->addWidget(textLabel(QString::fromUtf8(cards[i].title), QStringLiteral("strong"), c));
        v->addWidget(textLabel(QString::fromUtf8(cards[i].subtitle), QStringLiteral("note"), c));
        // Row i/2 and column i%2. For example, i=3 lands at row 1, column 1.
        grid->addWidget(c, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *LoginScreen::featureRow(const QString &icon, const QString &title, const QString &subtitle)
{
    // Created without a parent; it gets one when the caller adds it to a layout.
    QWidget *c = card(nullptr, QStringLiteral("featureRow"));
    auto *h = new QHBoxLayout(c);
    h->setContentsMargins(14, 12, 14, 12);
    h->setSpacing(12);
    h->addWidget(HomeStyle::iconTile(icon, AppColors::color(AppColors::highlight), Icons::TileSize::Medium, 0.16, c));
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    v->addWidget(textLabel(title, QStringLiteral("strong"), c));
    v->addWidget(textLabel(subtitle, QStringLiteral("note"), c));
    h->addLayout(v, 1);
    return c;
}

// Builds a stretching, scrollable brand panel on the left and a fixed 480-pixel form column on the
// right, separated by a vertical rule. m_wideFormSlot stays empty until applyLayout moves the form
// into it.
QWidget *LoginScreen::buildWideLayout()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("wideLayout"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Brand panel, scrolling when it does not fit.
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("brandPanel"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ThemeRole::set(scroll, QStringLiteral("wash"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("brandPanelContent"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(56, 40, 56, 40);
    col->setSpacing(20);
    col->addWidget(brandRow(false));
    col->addWidget(textLabel(QStringLiteral("🧠 AI-Enabled ERP Platform"), QStringLiteral("badge"),
                             ThemeRole::Tone::Highlight, panel, false),
                   0, Qt::AlignLeft);
    auto *headline = new QLabel(panel);
    headline->setTextFormat(Qt::RichText);
    headline->setObjectName(QStringLiteral("headline"));
    headline->setWordWrap(true);
    headline->setText(
        QStringLiteral("<div style=\"font-size:%3px; font-weight:900; color:%1;\">Take full control of your<br>"
                       "inventory, billing and <span style=\"color:%2;\">business growth</span><br>"
                       "with BrookQVale.</div>")
            .arg(AppColors::css(AppColors::ink), AppColors::css(AppColors::accent))
            .arg(TextSize::headline));
    col->addWidget(headline);
    col->addWidget(
        textLabel(QStringLiteral("BrookQVale is a professional AI-enabled ERP platform for inventory, sales, purchase, "
                                 "GST billing, barcode, supplier statements, commission tracking, multi-branch control "
                                 "and smart stock forecasting."),
                  QStringLiteral("body"), ThemeRole::Tone::Muted, panel));
    col->addWidget(benefitStrip());
    auto *ctaBox = new QWidget(panel);
    // FlowLayout lets the two call-to-action buttons wrap onto a new line when the panel is
    // narrow.
    auto *flow = new FlowLayout(ctaBox, 12, 10);
    flow->addWidget(ctaButton(QStringLiteral("Start Smart ERP Today"), QStringLiteral("rocket_launch"),
                              ThemeRole::Tone::None, false));
    flow->addWidget(
        ctaButton(QStringLiteral("Book Free Demo"), QStringLiteral("chat"), ThemeRole::Tone::Highlight, false));
    col->addWidget(ctaBox);
    col->addWidget(miniCards());
    col->addWidget(featureRow(QStringLiteral("inventory_2"), QStringLiteral("Inventory & Barcode"),
                              QStringLiteral("Real-time stock tracking with barcode support")));
    col->addWidget(featureRow(QStringLiteral("receipt_long"), QStringLiteral("GST Billing & Purchase"),
                              QStringLiteral("Fast GST-ready billing and full purchase cycle")));
    col->addWidget(featureRow(QStringLiteral("file_copy"), QStringLiteral("Supplier & Commission"),
                              QStringLiteral("Party statements and commission engine built-in")));
    col->addWidget(featureRow(QStringLiteral("account_tree"), QStringLiteral("Multi-Branch & AI Forecast"),
                              QStringLiteral("Branch control and AI-driven stock forecasting")));
    col->addStretch(1);
    scroll->setWidget(panel);
    row->addWidget(scroll, 1);

    // The white form column (the screen's own surface), set off from the brand panel by a rule.
    auto *rule = new QFrame(page);
    rule->setFrameShape(QFrame::VLine);
    row->addWidget(rule);
    auto *side = new QWidget(page);
    side->setObjectName(QStringLiteral("formColumn"));
    side->setFixedWidth(480);
    auto *sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(0, 0, 0, 0);

    auto *formPanel = new QWidget;
    auto *fp = new QVBoxLayout(formPanel);
    fp->setContentsMargins(0, 0, 0, 0);
    fp->setSpacing(8);
    fp->addWidget(textLabel(tr("Welcome back"), QStringLiteral("display"), formPanel));
    fp->addWidget(textLabel(tr("Sign in to your account to continue"), QStringLiteral("body"), ThemeRole::Tone::Muted,
                            formPanel));
    fp->addSpacing(16);
    m_wideFormSlot = new QVBoxLayout;
    m_wideFormSlot->setContentsMargins(0, 0, 0, 0);
    fp->addLayout(m_wideFormSlot);
    fp->addSpacing(20);
    auto *powered = new QHBoxLayout;
    // Each call makes a new horizontal rule, one on each side of the "Powered by" note.
    auto line = [formPanel] {
        auto *f = new QFrame(formPanel);
        f->setFrameShape(QFrame::HLine);
        return f;
    };
    powered->addWidget(line(), 1);
    powered->addWidget(textLabel(QStringLiteral("Powered by Harlowind"), QStringLiteral("note"), formPanel, false));
    powered->addWidget(line(), 1);
    fp->addLayout(powered);

    // The equal stretches above and below centre the form panel vertically in the column.
    sideCol->addStretch(1);
    sideCol->addWidget(new ResponsiveCenter(formPanel));
    sideCol->addStretch(1);
    row->addWidget(side);
    return page;
}

// Builds one scrolling column with the form card near the top and the presentation below it. The
// horizontal scroll bar is turned off so the content wraps to the width instead of scrolling
// sideways.
QWidget *LoginScreen::buildPhoneLayout()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("phoneLayout"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThemeRole::set(scroll, QStringLiteral("wash"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("phoneContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 20, 20, 24);
    col->setSpacing(16);
    // true adds the AI badge to the brand row on this page only.
    col->addWidget(brandRow(true));

    auto *hero = new QLabel(content);
    hero->setTextFormat(Qt::RichText);
    hero->setWordWrap(true);
    hero->setText(
        QStringLiteral(
            "<div style=\"font-size:%3px; font-weight:900; color:%1;\">Full control of inventory, billing &amp;<br>"
            "<span style=\"color:%2;\">business growth</span> with BrookQVale.</div>")
            .arg(AppColors::css(AppColors::ink), AppColors::css(AppColors::accent))
            .arg(TextSize::display));
    col->addWidget(hero);

    QWidget *formCard = card(content, QStringLiteral("phoneFormCard"));
    auto *fc = new QVBoxLayout(formCard);
    fc->setContentsMargins(20, 20, 20, 20);
    fc->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(HomeStyle::iconTile(QStringLiteral("login"), AppColors::color(AppColors::focus),
                                        Icons::TileSize::Large, 0.12, formCard));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(tr("Welcome back"), QStringLiteral("display"), formCard));
    titles->addWidget(textLabel(tr("Sign in to your account"), QStringLiteral("fieldLabel"), formCard));
    head->addLayout(titles, 1);
    fc->addLayout(head);
    // Stays empty until applyLayout(false) moves the form into it.
    m_phoneFormSlot = new QVBoxLayout;
    m_phoneFormSlot->setContentsMargins(0, 0, 0, 0);
    fc->addLayout(m_phoneFormSlot);
    col->addWidget(formCard);

    col->addWidget(benefitStrip());
    col->addWidget(miniCards());
    // fullWidth true keeps the default radius so the buttons span the column.
    col->addWidget(ctaButton(QStringLiteral("Start Smart ERP Today"), QStringLiteral("rocket_launch"),
                             ThemeRole::Tone::None, true));
    col->addWidget(
        ctaButton(QStringLiteral("Book Free Demo"), QStringLiteral("chat"), ThemeRole::Tone::Highlight, true));
    auto *powered = textLabel(QStringLiteral("Powered by Harlowind"), QStringLiteral("note"), content, false);
    powered->setAlignment(Qt::AlignCenter);
    col->addWidget(powered);
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}
