#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>

class QAction;
class QLabel;
class QLineEdit;

// A labelled text field of a form: the label above, the input with an optional leading icon and,
// for passwords, an eye button that shows or hides the text, and the check's message below.
// The input's objectName and accessible name are the label.
class TextField : public QWidget
{
    Q_OBJECT
public:
    // A check gives the message to show, or an empty text when the value passes.
    using Check = std::function<QString(const QString &)>;

    TextField(const QString &label, const QString &iconName = {}, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &hint);

    // Hides the text and adds the eye button (an open eye while hidden, a struck-out eye while shown).
    void setPassword(bool password);
    bool isObscured() const;
    void setObscured(bool obscured);
    QAction *visibilityAction() const { return m_eye; }

    void setCheck(Check check) { m_check = std::move(check); }
    // Runs the check and shows its message; true when it passes.
    bool validate();
    QString error() const;
    void setError(const QString &message);

    // Validates every field (so that all messages appear at once); true when all pass.
    static bool validateAll(std::initializer_list<TextField *> fields);

signals:
    void submitted();

private:
    QLabel *m_label;
    QLineEdit *m_input;
    QLabel *m_error;
    QAction *m_eye = nullptr;
    Check m_check;
};
