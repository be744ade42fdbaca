#include "shared/widgets/snack_bar.h"

#include "core/platform/url_launcher.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/window_overlay.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QEvent>
#include <QStyle>
#include <QHBoxLayout>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Long enough to read a folder's path and reach for its button.
constexpr int kSavedMs = 8000;

// A path as it is shown: it may break after each folder. A path has no spaces to break at, and
// one line of it would be cut before the file's name.
QString breakableAtFolders(const QString &path)
{
    QString out;
    out.reserve(path.size() + path.size() / 8);
    for (const QChar c : path) {
        out += c;
        if (c == u'/' || c == u'\\')
            out += QChar(0x200B); // a zero-width space: a place to break, nothing drawn
    }
    return out;
}

} // namespace

SnackBar::SnackBar(QWidget *host, const QString &text, Style style, int durationMs)
    : QFrame(host),
      m_text(text),
      m_label(new PlainLabel(text, this)),
      m_style(style),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBar"));
    setAccessibleDescription(QStringLiteral("message"));
    setProperty("themeRole", QStringLiteral("snackbar"));
    setProperty("tone", style == Error ? QStringLiteral("error") : style == Info ? QStringLiteral("info") : QString());
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(m_label, 1); // the words take the room a button beside them leaves

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    m_timer->start(durationMs);
    host->installEventFilter(this);
    for (WindowOverlay *overlay : host->findChildren<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly))
        watch(overlay);
}

void SnackBar::watch(WindowOverlay *overlay)
{
    // Installed again, a filter is still called once.
    overlay->installEventFilter(this);
    overlay->panel()->installEventFilter(this);
}

SnackBar *SnackBar::create(QWidget *anchor, const QString &text, Style style, int durationMs)
{
    QWidget *host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    // Also one kept out of sight until a sheet over it leaves room: it would come back stale.
    for (SnackBar *old : host->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        old->dismiss();
    return new SnackBar(host, text, style, durationMs);
}

void SnackBar::present()
{
    // Everything it holds is in its layout before it is measured: a control added to a shown
    // message would count for nothing until it showed, and be cut by the height measured without it.
    ensurePolished();
    m_presented = true;
    m_layer = WindowOverlay::topmost(parentWidget());
    place();
    raise();
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, Style style, int durationMs)
{
    SnackBar *bar = create(anchor, text, style, durationMs);
    if (bar)
        bar->present();
    return bar;
}

SnackBar *SnackBar::createAboutPath(QWidget *anchor, const QString &words, const QString &path, Style style)
{
    const QString shown = QDir::toNativeSeparators(path);
    SnackBar *bar = create(anchor, words.arg(shown), style, kSavedMs);
    if (bar) {
        bar->m_label->setText(words.arg(breakableAtFolders(shown)));
        bar->m_label->setAccessibleName(bar->m_text);
    }
    return bar;
}

SnackBar *SnackBar::showSaved(QWidget *screen, const QString &path, std::shared_ptr<UrlLauncher> launcher)
{
    SnackBar *bar = createAboutPath(screen, QStringLiteral("Saved to %1"), path, Info);
    if (!bar)
        return nullptr;
    const QString folder = QFileInfo(path).absolutePath();
    auto *open = new QPushButton(QStringLiteral("Open folder"), bar);
    open->setObjectName(QStringLiteral("Open folder"));
    open->setAccessibleName(QStringLiteral("Open folder"));
    open->setCursor(Qt::PointingHandCursor);
    bar->layout()->addWidget(open);
    bar->layout()->setAlignment(open, Qt::AlignVCenter);
    QPointer<QWidget> page(screen);
    connect(open, &QPushButton::clicked, bar, [bar, folder, launcher, page] {
        QWidget *host = bar->parentWidget();
        if (launcher && launcher->openFolder(folder)) {
            bar->dismiss();
            return;
        }
        // A click that does nothing would leave the user waiting for a window that never comes.
        SnackBar *told =
            createAboutPath(host, QStringLiteral("Could not open the folder. The file is in %1"), folder, Error);
        if (!told)
            return;
        if (page) {
            told->m_screen = page;
            page->installEventFilter(told);
        }
        told->present();
    });
    bar->m_screen = screen;
    screen->installEventFilter(bar);
    connect(screen, &QObject::destroyed, bar, &SnackBar::dismiss);
    bar->present();
    return bar;
}

SnackBar *SnackBar::current(QWidget *anchor)
{
    QWidget *host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    for (auto *bar : host->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible() || !bar->isHidden())
            return bar;
    }
    return nullptr;
}

QString SnackBar::text() const
{
    return m_text;
}

void SnackBar::dismiss()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

bool SnackBar::event(QEvent *event)
{
    const bool done = QFrame::event(event);
    // What it holds asks for another size (a control shown, a text set): it is measured again.
    if (event->type() == QEvent::LayoutRequest && parentWidget())
        place();
    return done;
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Its page left, the message goes with it (the next page has messages of its own); a window
    // minimised keeps it.
    if (watched == m_screen && event->type() == QEvent::Hide && !event->spontaneous()) {
        dismiss();
        return false;
    }
    if (watched == parentWidget()) {
        // Keep the message above overlays opened after it.
        if (event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); });
        // A sheet or dialog of the window, whole by the time it is polished (as it shows).
        if (event->type() == QEvent::ChildPolished) {
            if (auto *overlay = qobject_cast<WindowOverlay *>(static_cast<QChildEvent *>(event)->child()))
                watch(overlay);
        }
        return QFrame::eventFilter(watched, event);
    }
    // A sheet or dialog opened, closed, moved or grew while the message shows: it is placed
    // again, so that it never covers what the user came to press there.
    if (auto *overlay = qobject_cast<WindowOverlay *>(watched)) {
        switch (event->type()) {
        case QEvent::Show:
            place();
            break;
        case QEvent::Hide:
            // Also heard as a page or the window takes its sheets down, while the window's
            // widgets are being deleted: the message is placed once that is over, if it is still
            // there.
            placeSoon();
            break;
        case QEvent::ZOrderChange:
            // Raised over the message: the message goes on top again (over the scrim, clear of
            // the panel), or it would lie unread under the scrim.
            if (overlay->isOpen() && isVisible())
                raise();
            break;
        default:
            break;
        }
    } else if (qobject_cast<WindowOverlay *>(watched->parent())
               && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

namespace {

// Where the enabled controls of the layer are drawn, in the host's coordinates: each cut by
// the widgets around it (a control scrolled out of view covers nothing).
QList<QRect> controlsOf(QWidget *host, QWidget *layer, const QWidget *self)
{
    QList<QRect> out;
    for (QWidget *w : layer->findChildren<QWidget *>()) {
        if (w == self || self->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || w->isWindow())
            continue;
        const bool pressable = w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
        if (!(w->focusPolicy() & Qt::TabFocus) && !pressable)
            continue;
        // A list or a scrolling page is where controls are, not one itself; nor is the part of it
        // that scrolls (a list's rows show the pointing hand there, and scroll from under a message).
        if (qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QTextEdit *>(w)
            && !qobject_cast<QPlainTextEdit *>(w))
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
            area && area->viewport() == w && !qobject_cast<QTextEdit *>(area) && !qobject_cast<QPlainTextEdit *>(area))
            continue;
        QRect r(w->mapTo(host, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != host; p = p->parentWidget())
            r &= QRect(p->mapTo(host, QPoint(0, 0)), p->size());
        if (r.width() > 0 && r.height() > 0)
            out << r;
    }
    return out;
}

int coveredArea(const QRect &place, const QList<QRect> &controls)
{
    int area = 0;
    for (const QRect &c : controls) {
        const QRect both = place & c;
        area += both.isValid() ? both.width() * both.height() : 0;
    }
    return area;
}

} // namespace

int SnackBar::heightAt(int width) const
{
    const int forWidth = heightForWidth(width);
    return forWidth > 0 ? forWidth : sizeHint().height();
}

std::optional<QRect> SnackBar::clearOf(const QRect &panel) const
{
    const QWidget *host = parentWidget();
    // What the panel holds is out of reach of the message: a margin of 8 px around it.
    const QRect kept = panel.adjusted(-8, -8, 8, 8);
    const int width = qMin(560, host->width() - 32);
    const int height = heightAt(width);
    const int left = (host->width() - width) / 2;
    // Where messages stand (the bottom of the window, below a dialog), else above the panel.
    for (const int top : {host->height() - height - 16, panel.top() - height - 8}) {
        const QRect place(left, top, width, height);
        if (top >= 8 && place.bottom() < host->height() && !place.intersects(kept))
            return place;
    }
    // Beside the panel, at the bottom of the window, on the wider side of the two.
    constexpr int kNarrowest = 240;
    const int rightRoom = host->width() - kept.right() - 1 - 8;
    const int leftRoom = kept.left() - 8;
    const bool right = rightRoom >= leftRoom;
    const int room = right ? rightRoom : leftRoom;
    if (room < kNarrowest)
        return std::nullopt;
    const int narrow = qMin(560, room);
    const int tall = heightAt(narrow);
    if (tall > host->height() - 24)
        return std::nullopt;
    const int x = right ? kept.right() + 1 + (room - narrow) / 2 : 8 + (room - narrow) / 2;
    return QRect(x, host->height() - tall - 16, narrow, tall);
}

void SnackBar::placeSoon()
{
    if (m_placeQueued)
        return;
    m_placeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_placeQueued = false;
            place();
        },
        Qt::QueuedConnection);
}

void SnackBar::place()
{
    QWidget *host = parentWidget();
    if (!host || m_placing)
        return;
    const QScopedValueRollback<bool> placing(m_placing, true);
    const WindowOverlay *overlay = WindowOverlay::topmost(host);
    std::optional<QRect> spot;
    if (overlay && overlay != m_layer) {
        // A sheet or dialog opened after the message: the user has come there to press
        // something, and the message keeps off the whole panel: above it, beside it, or out of
        // sight until the panel leaves room.
        spot = clearOf(overlay->panel()->geometry().translated(overlay->pos()));
    } else {
        spot = overOwnLayer(overlay);
    }
    if (!spot) {
        hide();
        return;
    }
    setGeometry(*spot);
    if (m_presented && isHidden()) {
        QFrame::show();
        raise();
    }
}

QRect SnackBar::overOwnLayer(const WindowOverlay *overlay) const
{
    QWidget *host = parentWidget();
    const int width = qMin(560, host->width() - 32);
    const int height = heightAt(width);
    const int left = (host->width() - width) / 2;
    // The message never covers a control the user may be about to press: on a page it stands at
    // the bottom of the window unless a control is there; over the open sheet or dialog it is
    // about, it goes above the panel. Where both are taken it takes the lowest free band of the
    // window, and where there is none, the one that covers the least.
    QWidget *layer = overlay ? overlay->panel() : host;
    const QList<QRect> controls = controlsOf(host, layer, this);
    QList<int> tops;
    if (overlay) {
        const QRect panel = overlay->panel()->geometry().translated(overlay->pos());
        if (panel.top() - height - 8 >= 8)
            tops << panel.top() - height - 8;
    } else {
        tops << host->height() - height - 16;
    }
    for (int top = host->height() - height - 8; top >= 8; top -= 4)
        tops << top;
    tops << 8;
    int best = tops.first();
    int least = -1;
    for (const int top : std::as_const(tops)) {
        const int covered = coveredArea(QRect(left, top, width, height), controls);
        if (least < 0 || covered < least) {
            least = covered;
            best = top;
        }
        if (covered == 0)
            break;
    }
    return QRect(left, best, width, height);
}

void SnackBar::markField(QWidget *field)
{
    if (!field)
        return;
    // The theme draws a field with the "error" property in the error colour until it changes.
    field->setProperty("error", true);
    field->style()->unpolish(field);
    field->style()->polish(field);
    // Innermost first: a form's own scroll area inside a page that scrolls too. A layout not yet
    // run would scroll to where the field is not: it runs first.
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w);
            area && area->widget() && area->widget()->isAncestorOf(field)) {
            if (QLayout *layout = area->widget()->layout())
                layout->activate();
            area->ensureWidgetVisible(field, 16, 16);
        }
    }
    field->setFocus(Qt::OtherFocusReason);
    const auto clear = [field] {
        if (!field->property("error").toBool())
            return;
        field->setProperty("error", false);
        field->style()->unpolish(field);
        field->style()->polish(field);
    };
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::textChanged, field, clear, Qt::SingleShotConnection);
    else if (auto *box = qobject_cast<QComboBox *>(field))
        connect(box, &QComboBox::currentIndexChanged, field, clear, Qt::SingleShotConnection);
}
