#pragma once

#include "core/models/session.h"
#include "features/auth/auth_states.h"
#include "core/platform/url_launcher.h"
#include "shared/widgets/theme_role.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BusyButton;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class TextField;

// The screen at "/login": e-mail and password against the server address it was handed, the
// password-reset request sheet, and the product's presentation with two WhatsApp links to the
// sales contact. Wide layout at 900 logical pixels and more, phone layout below. It never
// navigates: the signed-in callback stores the session and the guard moves on.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    // Stores the signed-in session with the server address it came from.
    using OnLoggedIn = LoginScreenState::OnLoggedIn;

    LoginScreen(QString baseUrl, OnLoggedIn onLoggedIn, std::shared_ptr<UrlLauncher> urlLauncher,
                QWidget *parent = nullptr);

    static constexpr int wideBreakpoint = 900;
    static QString startMessage();
    static QString demoMessage();

    QString serverUrl() const { return m_serverUrl; }
    bool isWideLayout() const { return m_wide; }
    bool isBusy() const { return m_state->isSaving(); }
    LoginScreenState *state() const { return m_state; }
    TextField *emailField() const { return m_email; }
    TextField *passwordField() const { return m_password; }
    BusyButton *signInButton() const { return m_signIn; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> login();
    void showForgotPassword();
    void openWhatsApp(const QString &message);
    void applyLayout(bool wide);

    QWidget *buildWideLayout();
    QWidget *buildPhoneLayout();
    QWidget *buildForm();
    QWidget *brandRow(bool withAiPill);
    QWidget *benefitStrip();
    QWidget *miniCards();
    QWidget *featureRow(const QString &icon, const QString &title, const QString &subtitle);
    // A filled call to action: the accent's fill when the tone is None, else the tone's.
    QPushButton *ctaButton(const QString &label, const QString &icon, ThemeRole::Tone tone, bool fullWidth);

    QString m_serverUrl;
    LoginScreenState *m_state;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    bool m_wide = true;

    TextField *m_email = nullptr;
    TextField *m_password = nullptr;
    BusyButton *m_signIn = nullptr;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_wideFormSlot = nullptr;
    QVBoxLayout *m_phoneFormSlot = nullptr;
    QWidget *m_widePage = nullptr;
    QWidget *m_phonePage = nullptr;
    QStackedLayout *m_pages = nullptr;
};
