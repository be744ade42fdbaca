#pragma once

#include <QFrame>
#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
class UrlLauncher;
class WindowOverlay;

// A floating message at the bottom of the window, over every page, that goes away by itself;
// above the panel of an open sheet or dialog instead, clear of its buttons. A sheet or dialog that
// opens, moves or closes while the message shows places it again; one opened after it is kept
// wholly clear of the message (above its panel, beside it, or the message waits out of sight
// until the panel leaves room).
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
    // next one shows. The path breaks over lines at its folders, so that the file's name is
    // always read. "Open folder" opens the file's folder through the launcher, and says so in
    // words when it could not (no launcher, or none on this computer that opens folders).
    static SnackBar *showSaved(QWidget *screen, const QString &path, std::shared_ptr<UrlLauncher> launcher);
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
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &text, Style style, int durationMs);
    // A new message in the anchor's window, in place of the one shown; not yet placed nor shown.
    static SnackBar *create(QWidget *anchor, const QString &text, Style style, int durationMs);
    // One about a file's place: words with "%1" for the path, which may break after each folder.
    static SnackBar *createAboutPath(QWidget *anchor, const QString &words, const QString &path, Style style);
    // Sized for everything it holds, placed and shown.
    void present();
    // Placed for the window as it is now, shown or kept out of sight.
    void place();
    // place() from the event loop, once however many calls come meanwhile: a sheet hidden as its
    // page or the window is torn down is heard while their widgets are being deleted.
    void placeSoon();
    void watch(WindowOverlay *overlay);
    int heightAt(int width) const;
    // Over the page, or over the sheet or dialog it was shown over.
    QRect overOwnLayer(const WindowOverlay *overlay) const;
    // Clear of the panel of a sheet or dialog opened after it; none where there is no room.
    std::optional<QRect> clearOf(const QRect &panel) const;

    QString m_text;
    QLabel *m_label;
    Style m_style;
    QTimer *m_timer;
    // The page the message goes with; none: it stays over every page.
    QPointer<QWidget> m_screen;
    // The sheet or dialog on top when it was shown (none: the page): it stands over that one.
    QPointer<WindowOverlay> m_layer;
    bool m_presented = false;
    bool m_placing = false;
    bool m_placeQueued = false;
};
