#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/url_launcher.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class AppBar;
class BusyButton;
class EmptyView;
class ErrorView;
class ProductImageCache;
class ProgressRing;
class QAbstractItemView;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QTableView;
class QToolButton;
class StockItemCardDelegate;
class StockItemScreenState;
class StockItemTableDelegate;
struct StockItem;

// "Stock Items" at "/stock-items": the product master page by page, filtered by search, group,
// unit, "Active only" and stock status; a table on windows 860 px wide and more, cards below.
// From here products are created, edited and deleted, and barcode labels are chosen and opened
// on the server's label page in the browser.
class StockItemScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tableMinWidth = 860;
    static constexpr int filtersInlineWidth = 560;
    static constexpr int nearEndDistance = 520;

    StockItemScreen(PosApi api, Session session, std::shared_ptr<UrlLauncher> urlLauncher, QWidget *parent = nullptr);
    ~StockItemScreen() override;

    StockItemScreenState *state() const { return m_state; }

    // Opens the product form for a new product (none) or the one given; reloads after a save.
    QCoro::Task<> openForm(std::optional<StockItem> item = std::nullopt);
    // Asks, then deletes the product.
    QCoro::Task<> confirmDelete(StockItem item);
    // Asks, then opens the label page for the selection.
    QCoro::Task<> printLabels();

    bool showsTable() const;
    QTableView *table() const { return m_table; }
    ReportListView *cards() const { return m_cards; }
    QAbstractItemView *activeList() const;
    QLineEdit *searchField() const { return m_search; }
    QComboBox *groupBox() const { return m_group; }
    QComboBox *unitBox() const { return m_unit; }
    QCheckBox *activeOnlySwitch() const { return m_activeOnly; }
    QPushButton *chip(const QString &value) const;
    QPushButton *newItemButton() const { return m_newItem; }
    QToolButton *labelsButton() const { return m_labels; }
    QLabel *labelsBadge() const { return m_badge; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPushButton *loadMoreButton() const { return m_loadMore; }
    QLabel *headerCount() const { return m_count; }
    QLabel *footerText() const { return m_footerText; }
    QWidget *inlineStatus() const { return m_inlineStatus; }
    QWidget *loader() const { return m_loader; }
    ErrorView *errorView() const { return m_errorView; }
    QWidget *emptyCard() const { return m_empty; }
    QWidget *currentBody() const;
    ReportScrollPage *page() const;
    ProductImageCache *images() const { return m_images; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilters(QWidget *host, QBoxLayout *col);
    void applyState();
    void applyLookups();
    void applyCopies();
    void applyLayout();
    void checkNearEnd();
    void placeNewItem();
    void showMenu(int row, const QPoint &globalPos);
    void toast(const QString &text);

    StockItemScreenState *m_state;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    ProductImageCache *m_images;
    bool m_lookupsShown = false;

    AppBar *m_bar;
    QToolButton *m_labels;
    QLabel *m_badge;
    QToolButton *m_refresh;
    ReportScaffold *m_scaffold;
    QWidget *m_loader;
    ErrorView *m_errorView;
    QWidget *m_page;
    QLabel *m_count;
    QWidget *m_filterPanel;
    QBoxLayout *m_filterRow;
    QLineEdit *m_search;
    ProgressRing *m_searchRing;
    QComboBox *m_group;
    QComboBox *m_unit;
    QCheckBox *m_activeOnly;
    QList<QPushButton *> m_chips;
    QWidget *m_inlineStatus;
    QWidget *m_empty;
    QStackedWidget *m_lists;
    QTableView *m_table;
    ReportListView *m_cards;
    StockItemTableDelegate *m_tableDelegate;
    StockItemCardDelegate *m_cardDelegate;
    QWidget *m_footer;
    QLabel *m_footerText;
    ProgressRing *m_footerRing;
    QPushButton *m_loadMore;
    QPushButton *m_newItem;
};
