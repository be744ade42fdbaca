#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/daily_closing_screen_state.h"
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

// The screen at "/daily-closing": one day's cash as the server reports it, the counted cash and
// its difference, the day's cash movements, closing notes and the exports of the closing.
class DailyClosingScreen : public QWidget
{
    Q_OBJECT
public:
    DailyClosingScreen(PosApi api, Session session, Platform platform, DailyClosingScreenState::Clock clock = {},
                       QWidget *parent = nullptr);

    DailyClosingScreenState *state() const { return m_state; }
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

    DailyClosingScreenState *m_state;
    Platform m_platform;
    ReportExporter m_exporter;

    BookBody m_body; // first load, error and content views, and the export menu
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
