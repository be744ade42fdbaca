#pragma once

#include "core/api/pos_api.h"
#include "core/base/money.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/theme/tone.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

enum class ProfitLossReportMode { item, bill };

// One row card as the list draws it (a bill in bill mode, a bill line in item mode).
struct ProfitLossRowCard
{
    QString icon;
    QString title;
    QString subtitle;
    QString amount;
    Tone amountTone = Tone::None;
    QString percent;
    QList<std::pair<QString, QString>> details; // label, value
};

// One summary tile.
struct ProfitLossTile
{
    QString label;
    QString value;
    QString icon;
    Tone tone = Tone::None;
};

using ProfitLossListModel = ReportListModel<ProfitLossRowCard>;

// What one load asks for, and the reply of the screen's mode.
struct ProfitLossQuery
{
    QString from;
    QString to;
    QString status;
    std::optional<qint64> partyId;
    std::optional<qint64> productId;
    QString billNo;
};
struct ProfitLossReply
{
    std::optional<BillProfitLossResponse> bill;
    std::optional<ItemProfitLossResponse> item;
};

// The data and request of the profit-and-loss report, without pixels: one request per load with
// the period, status, party and (item mode) item and bill number; the rows and totals are the
// server's. When loads overlap, only the newest one's reply (or failure) is applied.
class ProfitLossReportScreenState : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    ProfitLossReportScreenState(PosApi api, Session session, ProfitLossReportMode mode, Clock clock = {},
                                QObject *parent = nullptr);

    QCoro::Task<> load();

    void setStatus(const QString &status); // then loads, also when unchanged
    void setParty(const std::optional<LookupItem> &party); // then loads
    void setProduct(const std::optional<LookupItem> &product);
    void setPeriod(const QDate &from, const QDate &to);
    // The bill-number field's text; only submitting it loads.
    void setBillNo(const QString &text) { m_billNo = text; }
    void submitBillNo(const QString &text);

    bool isBill() const { return m_mode == ProfitLossReportMode::bill; }
    ProfitLossReportMode mode() const { return m_mode; }
    QString title() const;
    QString filePrefix() const;
    QList<LookupItem> parties() const;
    QList<LookupItem> products() const;
    QList<ProfitLossTile> tiles() const;

    // The exports of the last reply of the mode.
    QString csv() const;
    QByteArray pdf() const;
    // The same documents made later, on any thread, from copies of the rows loaded now.
    std::function<QByteArray()> csvMaker() const;
    std::function<QByteArray()> pdfMaker() const;

    static Tone profitTone(double profitLoss);
    static ProfitLossRowCard cardOf(const BillProfitLossItem &row);
    static ProfitLossRowCard cardOf(const ItemProfitLossItem &row);

    // The paging of the cards: loading flags, rows, model, reply, error.
    using Report = PagedReport<ProfitLossQuery, ProfitLossReply, ProfitLossRowCard>;
    Report *report() const { return m_report; }
    // A reload shows the loading view again, the cards of the last reply staying behind it; a
    // refresh in place (the books changed while the screen was out of sight) leaves them in view.
    bool isLoading() const { return m_report->isReloadingAnew(); }
    const std::optional<ItemProfitLossResponse> &itemData() const { return m_itemData; }
    QDateTime from() const { return m_from; }
    QDateTime to() const { return m_to; }
    QString status() const { return m_status; }
    std::optional<LookupItem> party() const { return m_party; }
    std::optional<LookupItem> product() const { return m_product; }
    QString billNo() const { return m_billNo; }
    QDateTime now() const { return m_clock(); }

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    ProfitLossReportMode m_mode;
    Clock m_clock;
    Report *m_report;

    QString m_billNo;
    QDateTime m_from;
    QDateTime m_to;
    QString m_status = QStringLiteral("all");
    std::optional<LookupItem> m_party;
    std::optional<LookupItem> m_product;
    std::optional<BillProfitLossResponse> m_billData;
    // The bills' discounts of m_billData, added up as its reply is applied: a sum beyond what
    // Money counts fails that load in words.
    Money m_billDiscounts;
    std::optional<ItemProfitLossResponse> m_itemData;
};
