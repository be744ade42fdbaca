#include "shared/widgets/snack_bar.h"

#include "shared/widgets/plain_label.h"
#include "shared/widgets/window_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

SnackBar::SnackBar(QWidget *host, const QString &text, Style style, int durationMs)
    : QFrame(host), m_label(new PlainLabel(text, this)), m_style(style), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBar"));
    setAccessibleDescription(QStringLiteral("message"));
    setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: 10px; }"
                                 "QLabel { color: white; font-size: 13px; background: transparent; }")
                      .arg(style == Error  ? QStringLiteral("#DC2626")
                           : style == Info ? QStringLiteral("#0EA5E9")
                                           : QStringLiteral("#0F172A")));
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(m_label);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    m_timer->start(durationMs);
    host->installEventFilter(this);
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, Style style, int durationMs)
{
    QWidget *host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    if (SnackBar *old = current(anchor))
        old->dismiss();
    auto *bar = new SnackBar(host, text, style, durationMs);
    bar->place();
    bar->QFrame::show();
    bar->raise();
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
    return m_label->text();
}

void SnackBar::dismiss()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // Keep the message above overlays opened after it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { raise(); });
    return QFrame::eventFilter(watched, event);
}

void SnackBar::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int width = qMin(560, host->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    int top = host->height() - height - 16;
    // Over an open sheet or dialog the bottom of the window is its action row: the message goes
    // above the panel (or, with no room there, to the top of the window), never over a button
    // the user is about to press.
    const WindowOverlay *overlay = nullptr;
    for (const WindowOverlay *o : host->findChildren<WindowOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (o->isOpen())
            overlay = o;
    }
    if (overlay) {
        const QRect panel = overlay->panel()->geometry().translated(overlay->pos());
        top = panel.top() - height - 8 >= 8 ? panel.top() - height - 8 : 8;
    }
    setGeometry((host->width() - width) / 2, top, width, height);
}

void SnackBar::markField(QWidget *field)
{
    if (!field)
        return;
    // The theme draws a field with the "error" property in the error colour until it changes.
    field->setProperty("error", true);
    field->style()->unpolish(field);
    field->style()->polish(field);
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
