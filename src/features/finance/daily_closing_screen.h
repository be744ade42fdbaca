#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_alert_card.h"
#include "shared/reports/report_exporter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

class BookStateView;
class ExportMenuButton;
class FlowLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// How the counted cash stands against the expected closing.
struct ClosingStatus
{
    QString text;
    QColor color;
};

// What one closing export writes: the day of the figures shown, the figures, the count and notes.
struct DailyClosingExport
{
    QDate day;
    CashBankBookResponse book;
    QString countText;
    QString notes;
    QString companyName;
    QString userName;

    QString fileName() const;   // "DailyClosing-2024-03-31"
};

// The day's cash book and the count against it; nothing here draws. Loads may overlap when days
// are picked quickly: only the newest load's reply or failure is applied, and the day shown (and
// exported) is the day of the reply on screen.
class DailyClosingState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int movementRows = 12;

    DailyClosingState(PosApi api, Session session, Clock clock = {}, QObject *parent = nullptr);

    QCoro::Task<> load();
    void setDate(const QDate &day);   // then load

    QDate date() const { return m_date; }
    std::optional<QDate> shownDay() const { return m_book->loadedQuery(); }
    bool isLoading() const { return m_book->isLoading() || m_book->isRefreshing(); }
    bool isExporting() const { return m_exporting; }
    const std::optional<QString> &error() const { return m_book->error(); }
    const std::optional<CashBankBookResponse> &data() const { return m_book->reply(); }
    QDateTime now() const { return m_clock(); }
    const Session &session() const { return m_session; }

    // The count as typed (the screen's field keeps it; it survives day changes and reloads).
    void setCountText(const QString &text);
    QString countText() const { return m_countText; }
    void setNotes(const QString &notes) { m_notes = notes; }
    QString notes() const { return m_notes; }

    static bool hasCounted(const QString &countText);
    // The count read as a decimal number; 0 for blank or unreadable text.
    static double countedCash(const QString &countText);
    static double difference(const QString &countText, double expected);
    // Compared in whole paise, each amount as it reads to the paisa: a paisa over or under never
    // reads as matched.
    static ClosingStatus statusOf(const QString &countText, double expected);
    double expected() const { return data() ? data()->cashClosing : 0; }
    ClosingStatus status() const { return statusOf(m_countText, expected()); }

    std::optional<DailyClosingExport> beginExport();
    void endExport();
    static QString csv(const DailyClosingExport &what);
    static QByteArray pdf(const DailyClosingExport &what, const QDateTime &generatedAt);

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    Clock m_clock;
    QDate m_date;
    // The cash book of one day, in one reply.
    PagedReport<QDate, CashBankBookResponse, CashBankBookRow> *m_book;
    QString m_countText;
    QString m_notes;
    bool m_exporting = false;
};

// The screen at "/daily-closing": one day's cash as the server reports it, the counted cash and
// its difference, the day's cash movements, closing notes and the exports of the closing.
class DailyClosingScreen : public QWidget
{
    Q_OBJECT
public:
    DailyClosingScreen(PosApi api, Session session, Platform platform, DailyClosingState::Clock clock = {},
                       QWidget *parent = nullptr);

    DailyClosingState *state() const { return m_state; }
    ExportMenuButton *exportMenu() const { return m_body.exportMenu; }
    QLineEdit *countField() const { return m_count; }
    QPlainTextEdit *notesField() const { return m_notes; }
    QPushButton *dateButton() const { return m_dateButton; }
    BookStateView *errorView() const { return m_body.error; }
    QWidget *shownBody() const;
    QWidget *loadingView() const { return m_body.loading; }
    QString statusText() const;
    QString differenceText() const;
    QString heroLine() const;
    // Title of each movement row shown, then the "more" line when there is one.
    QStringList movementTexts() const;

    QCoro::Task<> exportAs(QString kind);
    QCoro::Task<> pickDate();

private:
    QWidget *buildContent();
    void showState();
    void fillMovements();

    DailyClosingState *m_state;
    Platform m_platform;
    ReportExporter m_exporter;

    BookBody m_body;   // first load, error and content views, and the export menu
    QLabel *m_heroLine = nullptr;
    QList<QLabel *> m_heroValues;
    QLabel *m_status = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLineEdit *m_count = nullptr;
    QLabel *m_expectedTile = nullptr;
    QLabel *m_differenceTile = nullptr;
    QVBoxLayout *m_movements = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};
