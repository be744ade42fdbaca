#pragma once

#include "core/models/dashboard_models.h"
#include "core/models/session.h"
#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "core/models/home_menu_item.h"
#include "core/theme/tone.h"

#include <QWidget>

// What the smart insight card says and where its button leads.
struct SmartInsight
{
    QString insight;
    QString hint;
    QString actionLabel;
    std::function<void()> onAction;
};

// The dashboard's blocks, drawn afresh from the last DashboardData at every redraw of the home
// page. The server computes every figure; the blocks format them, choose, sort and cut lists.
//
// Layout flags: desktop = the home screen is at least 900 wide; wide = at least 600 (always
// set on the desktop). Desktop, mid-width (wide only) and narrow (neither) lay tiles out apart.
class DashboardBlocks
{
public:
    DashboardBlocks(const DashboardData &data, const Session &session, const HomeCallbacks &callbacks);

    // ---- decisions, without pixels ----
    // The first insight rule that holds: low stock, customer dues, today's collection, else the fallback.
    static SmartInsight smartInsight(const DashboardData &data, const HomeCallbacks &callbacks);
    // The other branches, highest month sale first, cut to 6 on the desktop and 4 otherwise.
    static QList<DashboardBranchSnapshot> comparedBranches(const QList<DashboardBranchSnapshot> &snapshots,
                                                           qint64 currentBranchId, bool desktop);
    // "INV-7", or "Voucher #<id>" without a bill number.
    static QString voucherTitle(const DashboardSale &sale);
    // The party, or "Walk-in customer" without one.
    static QString voucherParty(const DashboardSale &sale);
    // "05 Mar 2025", or "-" without a date.
    static QString voucherDate(const DashboardSale &sale);

    // ---- the blocks ----
    QWidget *summaryGrid(int columns, QWidget *parent) const;
    static QWidget *quickActions(const QList<HomeMenuItem> &items, bool desktop, bool wide, QWidget *parent);
    QWidget *branchPulse(bool desktop, bool wide, QWidget *parent) const;
    QWidget *branchComparison(bool desktop, QWidget *parent) const;
    QWidget *smartInsightCard(QWidget *parent) const;
    QWidget *recentActivity(bool desktop, QWidget *parent) const;
    QWidget *alerts(bool desktop, QWidget *parent) const;

private:
    QWidget *recentVoucherCard(const QString &title, const QString &subtitle, const QString &emptyText,
                               const QList<DashboardSale> &vouchers, Tone tone, const std::function<void()> &onOpenAll,
                               QWidget *parent) const;
    QWidget *recentVoucherRow(const DashboardSale &sale, Tone tone, QWidget *parent) const;
    QWidget *branchComparisonRow(const DashboardBranchSnapshot &snapshot, QWidget *parent) const;
    static QWidget *compareChip(const QString &label, const QString &value, Tone tone, QWidget *parent);

    DashboardData m_data;
    Session m_session;
    RolePermissions m_permissions;
    HomeCallbacks m_callbacks;
};

// Tiles in equal columns with fixed gaps. A row is as tall as its tallest tile at the column
// width: a tile with a width-to-height ratio takes its height from it, others from their content.
class TileGrid : public QWidget
{
    Q_OBJECT
public:
    TileGrid(const QList<QWidget *> &tiles, int columns, int gap, QWidget *parent = nullptr);
    // An empty grid: tiles made with the grid as their parent are then added in order. Making
    // them inside the grid spares each a move between parents, which styles it all over again.
    TileGrid(int columns, int gap, QWidget *parent = nullptr);
    void addTile(QWidget *tile);

    int columns() const { return m_columns; }
    int rows() const { return (int(m_tiles.size()) + m_columns - 1) / m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    int columnWidth(int width) const;
    QList<int> rowHeights(int width) const;

    QList<QWidget *> m_tiles;
    int m_columns;
    int m_gap;
};
