#pragma once

#include "features/finance/book_data.h"
#include "shared/widgets/theme_role.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class AppBar;
class ExportMenuButton;
class FlowLayout;
class QBoxLayout;
class QComboBox;
class QFrame;
class QScrollArea;
class QVBoxLayout;
class QLabel;
class QStackedLayout;
class BookStateView;
class ReportScaffold;

// Shows one BookAlert: icon and title in the alert's tone, the message in muted ink below, on a
// card washed in the tone, 240 to 360 logical pixels wide. Its accessible name is the title, its
// description the message. On one line, the message follows the title and the card is as
// wide as both need: a note that stands beside a book's summary.
class BookAlertCard : public QFrame
{
    Q_OBJECT
public:
    explicit BookAlertCard(const BookAlert &alert, QWidget *parent = nullptr, bool oneLine = false);

    const BookAlert &alert() const { return m_alert; }

private:
    BookAlert m_alert;
};

// The alerts strip of a book screen ("smartAlerts"): its cards flow in host, which is shown only
// while there are alerts.
struct BookAlertStrip
{
    QWidget *host = nullptr;
    FlowLayout *flow = nullptr;
    // Each alert a note of one line (see BookAlertCard).
    bool oneLine = false;

    // The old cards are deleted at once, then one BookAlertCard per alert is added.
    void fill(const QList<BookAlert> &alerts) const;
    QStringList titles() const;
};
BookAlertStrip newBookAlertStrip(QWidget *parent);

// The first-load view of the book screens: a blue 36-pixel progress ring centred on an empty
// widget with the given object name.
QWidget *newBookLoadingView(const QString &objectName, QWidget *parent);

// A paged book screen's frame: the screen (named objectName, on the canvas) filled by a scaffold
// under an app bar titled title, whose first-load view is named loadingName. The column holds the
// scaffold; the screen may add below it.
struct BookFrame
{
    QVBoxLayout *column = nullptr;
    ReportScaffold *scaffold = nullptr;
    AppBar *bar = nullptr;
    QWidget *loading = nullptr;
};
BookFrame newBookFrame(QWidget *screen, const QString &objectName, const QString &title, const QString &loadingName);

// The app bar's "Refresh" and F5 on screen (the desktop's pull-to-refresh) both reload.
void addBookRefresh(AppBar *bar, QWidget *screen, const std::function<void()> &reload);

// The body of a book screen that shows its own states rather than a scaffold's: the first-load
// view, the error view whose "Reload" reloads, and the content, stacked in a host that goes
// into col.
struct BookBody
{
    QStackedLayout *stack = nullptr;
    QWidget *loading = nullptr;
    BookStateView *error = nullptr;
    QWidget *content = nullptr;
    ExportMenuButton *exportMenu = nullptr;

    // The first-load view while loading, else the error view with the error's text, else the content.
    void show(bool isLoading, const std::optional<QString> &loadError) const;
};
BookBody addBookBody(QBoxLayout *col, QWidget *screen, const QString &loadingName,
                     const std::function<QWidget *()> &buildContent, const std::function<void()> &reload);
// The same under the book's app bar, which first gets the books' Export menu (a chosen entry
// calls exportAs with its kind) and Refresh at its end.
BookBody addBookBody(QBoxLayout *col, AppBar *bar, QWidget *screen, const QString &loadingName,
                     const std::function<QWidget *()> &buildContent, const std::function<void()> &reload,
                     const std::function<void(const QString &)> &exportAs);

// The scrolling content of a book screen without a scaffold: a frameless area (scrollName) over a
// page (pageName) in the books' light background whose column has the books' margins and spacing.
struct BookPage
{
    QScrollArea *scroll = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
};
BookPage newBookPage(const QString &scrollName, const QString &pageName);

// The deep blue banner at the top of a book's page (named name), with its column inside 16-pixel
// margins.
struct BookHero
{
    QFrame *frame = nullptr;
    QVBoxLayout *column = nullptr;
};
BookHero newBookHero(const QString &name, QWidget *parent = nullptr, int spacing = -1);

// One figure of a book's banner: its name (in the hero caption, in the soft shade of nameTone if
// any) over its value in the strong role, on a lighter tile, width pixels wide (0: as its layout
// gives). The value's label, empty and described by the name, is added to values.
QFrame *newBookHeroStat(QWidget *hero, const QString &name, ThemeRole::Tone nameTone, int width,
                        QList<QLabel *> &values);
// The same for callers that give the name no colour of its own (nameColor empty); the value's
// size comes from the figure role.
QFrame *newBookHeroStat(QWidget *hero, const QString &name, const QString &nameColor, int valuePixels, int width,
                        QList<QLabel *> &values);

// A filter drop-down of a book: named (object and accessible name) and width pixels wide.
QComboBox *newBookCombo(const QString &name, int width);

// A page that failed to come after the first shows as a red snack bar over the screen.
void snackBookPageFailure(QWidget *screen, const QString &text);
// A paged book's state shown on its screen: every change through show, a failed next page as
// that snack bar.
template<typename State>
void showBookChanges(QWidget *screen, State *state, const std::function<void()> &show)
{
    QObject::connect(state, &State::changed, screen, show);
    QObject::connect(state, &State::pageFailed, screen,
                     [screen](const QString &text) { snackBookPageFailure(screen, text); });
}

// The message view of the book screens (a failed load, an empty ledger): a grey book icon, the
// message, and a filled "Reload" button that emits reload().
// The compact form has smaller margins (20) and icon (34) than the full one (28, 48).
class BookStateView : public QWidget
{
    Q_OBJECT
public:
    explicit BookStateView(const QString &message = {}, bool compact = false, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    // The text shown.
    QString text() const;
    QWidget *reloadButton() const { return m_reload; }

signals:
    void reload();

private:
    QLabel *m_text;
    QWidget *m_reload;
};

// A paged book's view while it has no rows: the compact BookStateView with message, whose
// "Reload" calls reload, set as the scaffold's empty view.
BookStateView *newBookEmptyView(ReportScaffold *scaffold, const QString &message, const std::function<void()> &reload);

// A book screen's failed first load shows its own BookStateView in the scaffold, whose "Reload"
// calls reload.
BookStateView *newBookErrorView(ReportScaffold *scaffold, const std::function<void()> &reload);
// The scaffold's loading view while loading, else errorView with the error's text, else the
// page; true when the page is shown.
bool showBookState(ReportScaffold *scaffold, BookStateView *errorView, bool loading,
                   const std::optional<QString> &error);
