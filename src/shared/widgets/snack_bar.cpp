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
}

SnackBar *SnackBar::create(QWidget *anchor, const QString &text, Style style, int durationMs)
{
    QWidget *host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    if (SnackBar *old = current(anchor))
        old->dismiss();
    return new SnackBar(host, text, style, durationMs);
}

void SnackBar::present()
{
    // Everything it holds is in its layout before it is measured: a control added to a shown
    // message would count for nothing until it showed, and be cut by the height measured without it.
    ensurePolished();
    place();
    QFrame::show();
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
    // Keep the message above overlays opened after it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { raise(); });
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

void SnackBar::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int width = qMin(560, host->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int left = (host->width() - width) / 2;
    // The message never covers a control the user may be about to press: on a page it stands at
    // the bottom of the window unless a control is there; over an open sheet or dialog it goes
    // above the panel. Where both are taken it takes the lowest free band of the window, and
    // where there is none, the one that covers the least.
    const WindowOverlay *overlay = nullptr;
    for (const WindowOverlay *o : host->findChildren<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (o->isOpen())
            overlay = o;
    }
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
    setGeometry(left, best, width, height);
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
