#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

// A floating message at the bottom of the window, over every page, that goes away by itself;
// above the panel of an open sheet or dialog instead, clear of its buttons.
// One at a time: a new message replaces the one shown. Errors are red, confirmations of a
// finished action (Info) sky blue, other messages dark.
//
//   SnackBar::show(this, tr("Saved"));
//   SnackBar::show(this, error.text(), SnackBar::Error);
class SnackBar : public QFrame
{
    Q_OBJECT
public:
    enum Style { Normal, Error, Info };

    // anchor: any widget of the window. The message stays for durationMs.
    static SnackBar *show(QWidget *anchor, const QString &text, Style style = Normal, int durationMs = 4000);
    static SnackBar *show(QWidget *anchor, const QString &text, bool error)
    {
        return show(anchor, text, error ? Error : Normal);
    }
    // "Saved to <path>", with "Open folder", over screen (the page that saved the file): it goes
    // when that page is left (closed, or another laid over it), as every message goes when the
    // next one shows.
    static SnackBar *showSaved(QWidget *screen, const QString &path);
    // The message shown in the anchor's window now, or null.
    static SnackBar *current(QWidget *anchor);

    QString text() const;
    Style style() const { return m_style; }

    // Closes the message now.
    void dismiss();

    // Marks the field a message is about (drawn in the error colour until it changes), scrolls
    // every scroll area around it until it is in sight and puts the focus there, so that the
    // message never speaks of a field out of view.
    static void markField(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &text, Style style, int durationMs);
    void place();

    QLabel *m_label;
    Style m_style;
    QTimer *m_timer;
    // The page the message goes with; none: it stays over every page.
    QPointer<QWidget> m_screen;
};
