/*
 * A form field laid out as a column: the label, the line edit, then an error note. A check
 * function set by the caller turns the current text into a message, or an empty text when it
 * passes. setError shows that message under the input and flags the input's error property for the
 * style sheet to draw. Password mode adds a trailing eye action. The eye toggles the echo mode
 * through setObscured, which also swaps the eye's icon, text and tooltip.
 */
#include "shared/widgets/text_field.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The eye is pressed, so it is drawn as readable as text on the field.

// The theme draws the error outline from this property.
void markError(QLineEdit *input, bool error)
{
    // Returning early on an unchanged value avoids restyling the input on every validation.
    if (input->property("error").toBool() == error)
        return;
    input->setProperty("error", error);
    // Unpolish followed by polish makes the style re-read the changed property.
    input->style()->unpolish(input);
    input->style()->polish(input);
}
} // namespace

TextField::TextField(const QString &label, const QString &iconName, QWidget *parent)
    : QWidget(parent),
      m_label(new PlainLabel(label, this)),
      m_input(new QLineEdit(this)),
      m_error(new PlainLabel(this))
{
    Accessibility::install();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    m_label->setProperty("themeRole", QStringLiteral("fieldLabel"));
    // The buddy lets the label's mnemonic move the focus to the input.
    m_label->setBuddy(m_input);
    // With an empty label only the input and the error note show.
    m_label->setVisible(!label.isEmpty());
    col->addWidget(m_label);

    m_input->setObjectName(label);
    m_input->setAccessibleName(label);
    if (!iconName.isEmpty())
        m_input->addAction(Icons::icon(iconName, AppColors::color(AppColors::hint), 20), QLineEdit::LeadingPosition);
    col->addWidget(m_input);

    m_error->setObjectName(label + QStringLiteral(" error"));
    m_error->setAccessibleDescription(QStringLiteral("error"));
    m_error->setWordWrap(true);
    ThemeRole::set(m_error, QStringLiteral("note"));
    ThemeRole::setTone(m_error, ThemeRole::Tone::Danger);
    // Stays hidden until setError gives it a non-empty message.
    m_error->hide();
    col->addWidget(m_error);

    connect(m_input, &QLineEdit::returnPressed, this, &TextField::submitted);
}

QString TextField::text() const
{
    return m_input->text();
}

void TextField::setText(const QString &text)
{
    m_input->setText(text);
}

void TextField::setPlaceholder(const QString &hint)
{
    m_input->setPlaceholderText(hint);
}

void TextField::setPassword(bool password)
{
    if (!password) {
        m_input->setEchoMode(QLineEdit::Normal);
        // Turning password mode off removes and deletes the eye, so a later setPassword(true)
        // builds a fresh one.
        if (m_eye) {
            m_input->removeAction(m_eye);
            delete m_eye;
            m_eye = nullptr;
        }
        return;
    }
    // A repeated call with true reuses the existing eye instead of adding a second one.
    if (!m_eye) {
        m_eye = new QAction(this);
        // Built from the input's object name, so a field labelled "Password" gets "Password
        // visibility".
        m_eye->setObjectName(m_input->objectName() + QStringLiteral(" visibility"));
        m_input->addAction(m_eye, QLineEdit::TrailingPosition);
        // A keyboard user reaches the eye with Tab after the field.
        Accessibility::fieldButton(m_input, m_eye);
        connect(m_eye, &QAction::triggered, this, [this] { setObscured(!isObscured()); });
    }
    // Each call with true hides the text again, even if the user had revealed it.
    setObscured(true);
}

bool TextField::isObscured() const
{
    return m_input->echoMode() == QLineEdit::Password;
}

void TextField::setObscured(bool obscured)
{
    m_input->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye) {
        m_eye->setIcon(Icons::icon(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                   AppColors::color(AppColors::mutedInk), 20));
        m_eye->setText(obscured ? tr("Show password") : tr("Hide password"));
        m_eye->setToolTip(m_eye->text());
    }
}

bool TextField::validate()
{
    // With no check set, the error is cleared and the field passes.
    setError(m_check ? m_check(m_input->text()) : QString());
    // Reads back the message just shown, so the result matches exactly what setError stored.
    return m_error->text().isEmpty();
}

QString TextField::error() const
{
    return m_error->text();
}

void TextField::setError(const QString &message)
{
    m_error->setText(message);
    // An empty message hides the note and clears the error outline together.
    m_error->setVisible(!message.isEmpty());
    markError(m_input, !message.isEmpty());
}

bool TextField::validateAll(std::initializer_list<TextField *> fields)
{
    bool ok = true;
    // validate() comes before && so that every field runs its check and shows its message, rather
    // than stopping at the first one that fails.
    for (TextField *f : fields)
        ok = f->validate() && ok;
    return ok;
}
