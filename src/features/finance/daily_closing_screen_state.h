#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/theme/tone.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

// How the counted cash stands against the expected closing.
struct ClosingStatus
{
    QString text;
    Tone tone = Tone::None;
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

    QString fileName() const; // "DailyClosing-2024-03-31"
};

// The day's cash book and the count against it; nothing here draws. Loads may overlap when days
// are picked quickly: only the newest load's reply or failure is applied, and the day shown (and
// exported) is the day of the reply on screen.
class DailyClosingScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int movementRows = 12;

    DailyClosingScreenState(PosApi api, Session session, Clock clock = {}, QObject *parent = nullptr);

    QCoro::Task<> load();
    void setDate(const QDate &day); // then load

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
    // None when it lies beyond what Money counts.
    static std::optional<double> difference(const QString &countText, double expected);
    // Compared in whole paise, each amount as it reads to the paisa: a paisa over or under never
    // reads as matched. A difference beyond what Money counts is told in words as a failure.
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
