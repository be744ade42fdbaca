#pragma once

#include "shared/widgets/window_overlay.h"

#include <QCoroTask>

class BusyButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A modal dialog inside the window: a centred white card (at most 560 logical pixels wide) with
// an optional icon and title, a body and a row of buttons on the right. Esc and a click outside
// close it unless it is made non-dismissible.
//
//   auto *d = new OverlayDialog(this, tr("Approve Reset"), "lock_reset");
//   d->bodyLayout()->addWidget(...);
//   d->addCloseButton(tr("Cancel"));
//   connect(d->addButton(tr("Approve & Send"), OverlayDialog::Filled, "check"), &QPushButton::clicked, ...);
//   d->present();
class OverlayDialog : public WindowOverlay
{
    Q_OBJECT
public:
    enum ButtonKind { Text, Outlined, Filled };

    OverlayDialog(QWidget *anchor, const QString &title, const QString &iconName = {});

    QVBoxLayout *bodyLayout() const { return m_body; }
    QLabel *titleLabel() const { return m_title; }
    // Adds a line of text to the body and returns its label.
    QLabel *addText(const QString &text);
    // A button that does only what the caller connects to it.
    BusyButton *addButton(const QString &text, ButtonKind kind = Text, const QString &iconName = {});
    // A button that closes the dialog with the given result.
    BusyButton *addCloseButton(const QString &text, int result = 0, ButtonKind kind = Text);
    void setMaxWidth(int w)
    {
        m_maxWidth = w;
        relayout();
    }

    // The topmost open dialog of the anchor's window, if any.
    static OverlayDialog *current(QWidget *anchor);

    // A dialog with a text and one closing button.
    static OverlayDialog *message(QWidget *anchor, const QString &title, const QString &text,
                                  const QString &closeText = QStringLiteral("OK"));
    // Asks a yes/no question; true when the confirming button was pressed.
    static QCoro::Task<bool> confirm(QWidget *anchor, const QString &title, const QString &text,
                                     const QString &confirmText = QStringLiteral("OK"),
                                     const QString &cancelText = QStringLiteral("Cancel"));
    // Asks "Discard your changes?" before a page with typed input is left; true on "Discard".
    // `question` holds the question while it is open, so that a second Escape asks no second time.
    static QCoro::Task<bool>
    confirmDiscard(QWidget *page, QPointer<OverlayDialog> &question,
                   const QString &text = QStringLiteral("What you typed is not saved and will be lost."));
    // The question before a form with typed input is left. While none of its saves went out
    // unanswered it is confirmDiscard's, with discardText. After one did (unanswered: the text
    // shown then, which says what may be stored and where to look) the record may be stored
    // already, so it asks "Leave this form?" with that text and calls nothing unsaved or lost.
    // True on "Discard" or "Leave".
    static QCoro::Task<bool>
    confirmLeave(QWidget *page, QPointer<OverlayDialog> &question, const QString &unanswered,
                 const QString &discardText = QStringLiteral("What you typed is not saved and will be lost."));

protected:
    QRect panelGeometry(const QSize &host) const override;

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
    QHBoxLayout *m_actions;
    int m_maxWidth = 560;
};
