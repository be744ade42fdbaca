#pragma once

#include <QFrame>
#include <memory>

class ExportRun;
class QLabel;
class QPushButton;
class QTimer;

// A small panel at the bottom of the window while a long export runs: how far it has come (pages
// fetched, rows laid out, pages written) and "Cancel". It appears only once the export has run
// for a moment, so a quick one shows nothing; Cancel (or Escape in the panel) stops the export,
// and the panel goes at once.
class ExportProgress : public QFrame
{
    Q_OBJECT
public:
    // Watches run for the window of anchor until finish() or a Cancel.
    ExportProgress(QWidget *anchor, std::shared_ptr<ExportRun> run);
    ~ExportProgress() override;

    // The export ended: the panel goes.
    void finish();
    // The panel of the anchor's window now, or null.
    static ExportProgress *current(QWidget *anchor);
    QString text() const;
    // The text for progress so far.
    static QString progressText(int pagesFetched, qint64 rowsLaidOut, int pagesWritten, int pageCount);

    static constexpr int showAfterMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showProgress();
    void place();
    void cancel();

    std::shared_ptr<ExportRun> m_run;
    QLabel *m_label;
    QPushButton *m_cancel;
    QTimer *m_timer;
    int m_ticks = 0;
};
