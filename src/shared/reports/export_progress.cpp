/*
 * Shows an export's progress in a bar near the bottom of the anchor's window. A 100 ms timer polls
 * the shared run for its counters and rewrites the text. Once the hidden ticks add up to
 * showAfterMs, it places and shows the bar; until then the bar stays hidden. The window's resizes
 * are watched to keep the bar placed. Cancel or Escape cancels the run and removes the bar, while
 * finish removes it without cancelling.
 */
#include "shared/reports/export_progress.h"

#include "core/reports/export_run.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kTickMs = 100;

QString grouped(qint64 n)
{
    // Grouped in the Indian manner, so 1234567 reads as 12,34,567.
    return QLocale(QLocale::English, QLocale::India).toString(n);
}

} // namespace

ExportProgress::ExportProgress(QWidget *anchor, std::shared_ptr<ExportRun> run)
    : QFrame(anchor->window()),
      m_run(std::move(run)),
      m_label(new PlainLabel(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("exportProgress"));
    setAccessibleName(tr("Export progress"));
    // The dark bar of a snackbar; its Cancel reads on it in the accent's light line.
    ThemeRole::set(this, QStringLiteral("snackbar"));
    m_label->setObjectName(QStringLiteral("exportProgressText"));
    m_label->setAccessibleDescription(QStringLiteral("export progress"));
    m_label->setTextFormat(Qt::PlainText);
    m_cancel->setObjectName(QStringLiteral("exportCancel"));
    m_cancel->setAccessibleName(tr("Cancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(m_label, 1);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ExportProgress::cancel);
    // A screen closed during its export takes the export with it.
    connect(anchor, &QObject::destroyed, this, [run = m_run] { run->cancel(); });
    hide();
    // Watching the window's events lets each resize place the bar again.
    parentWidget()->installEventFilter(this);
    connect(m_timer, &QTimer::timeout, this, &ExportProgress::showProgress);
    m_timer->start(kTickMs);
}

ExportProgress::~ExportProgress() = default;

ExportProgress *ExportProgress::current(QWidget *anchor)
{
    QWidget *host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    // Only direct children of the window count, and only one that is not hidden. A panel still
    // waiting out showAfterMs is therefore not current.
    for (auto *p : host->findChildren<ExportProgress *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!p->isHidden())
            return p;
    }
    return nullptr;
}

QString ExportProgress::text() const
{
    return m_label->text();
}

QString ExportProgress::progressText(int pagesFetched, qint64 rowsLaidOut, int pagesWritten, int pageCount)
{
    // Stages are checked from the latest back, so the latest stage with a nonzero counter decides.
    // With 3 pages fetched and 1200 rows laid out, the text is about laying out rows.
    if (pageCount > 0)
        return tr("Writing page %1 of %2").arg(grouped(pagesWritten), grouped(pageCount));
    if (rowsLaidOut > 0)
        return tr("Laying out rows: %1").arg(grouped(rowsLaidOut));
    if (pagesFetched > 0)
        return tr("Fetching pages: %1").arg(grouped(pagesFetched));
    return tr("Preparing the export");
}

void ExportProgress::showProgress()
{
    const ExportRun::Progress p = m_run->progress();
    m_label->setText(progressText(p.pagesFetched, p.rowsLaidOut, p.pagesWritten, p.pageCount));
    // m_ticks grows only while the bar is hidden. With 100 ms ticks and 300 ms, the bar appears on
    // the third tick, and its text is set first so it never shows empty.
    if (isHidden() && ++m_ticks * kTickMs >= showAfterMs) {
        place();
        show();
        raise();
    }
}

void ExportProgress::finish()
{
    m_timer->stop();
    hide();
    // Unparenting takes the panel out of the window's children at once. current then no longer
    // finds it while deletion waits for the event loop.
    setParent(nullptr);
    deleteLater();
}

void ExportProgress::cancel()
{
    m_run->cancel();
    finish();
}

void ExportProgress::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool ExportProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void ExportProgress::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // The bar is at most 480 px wide, with 16 px kept on each side, centred across the window and
    // 16 px above its bottom. For example, a window 400 px wide gives a bar 368 px wide.
    const int width = qMin(480, host->width() - 32);
    const int height = sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}
