#pragma once

#include "core/models/lookup_models.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class PosScreenState;
class QKeyEvent;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;
class QToolButton;

// The search result rows, one per product of the last reply. Rows read the cart for their tint,
// badge and stepper, and those whose figures a cart change alters redraw, without being rebuilt.
class ProductListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        BarcodeRole, // "" when the product has none
        StockTextRole, // "5 BOX  ·  60 PCS"
        StockPositiveRole, // stock above 0: green, else red
        RateTextRole, // "₹120.00"
        UnitRateTextRole, // "/BOX  ·  ₹10.00/PCS"
        GstTextRole, // "GST 18%", "" for no GST
        InCartRole, // any line of the product in the cart
        CartQuantityRole, // the badge (sub-unit products) or the stepper quantity, as text
        HasSubUnitRole,
    };

    explicit ProductListModel(PosScreenState *state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const PosProduct &productAt(int row) const;

    static QString stockText(const PosProduct &product);
    static QString unitRateText(const PosProduct &product);
    static QString gstText(double gstRate);

signals:
    // Rows first..last show other cart figures (tint, stepper, badge). Not dataChanged: a list
    // view lays out all its rows and repaints the whole viewport on any dataChanged, which a
    // long result list would pay on every cart change; the row heights never depend on the cart.
    void cartFiguresChanged(int first, int last);

private:
    // What a row shows of the cart: the quantity of its stepper or badge, -1 when not in the cart.
    double cartKey(int row) const;
    QList<double> cartKeys() const;
    // Announces the rows whose cart figures changed, and only those.
    void refreshCartRows();

    PosScreenState *m_state;
    QList<double> m_cartKeys;
};

// Draws one result row and answers clicks on its trailing control (+ / − / unit square).
class ProductRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ProductRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the stepper's − and + sit in a row's rectangle.
    static QRect minusRect(const QRect &row);
    static QRect plusRect(const QRect &row);

signals:
    void rowTapped(int row);
    void minusTapped(int row);
    void minusLongPressed(int row);
    void plusTapped(int row);

private:
    // Runs from a press for as long as a release is still a tap; a release after it ran out is a
    // long press.
    QTimer *m_longPress;
    int m_pressRow = -1;
};

// The left half of the billing screen: the search row, the result list and the quick-add button.
class ProductSearchPane : public QWidget
{
    Q_OBJECT
public:
    ProductSearchPane(PosScreenState *state, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    ProductListModel *model() const { return m_model; }
    QPushButton *addNewButton() const { return m_addNew; }
    QLabel *emptyLabel() const { return m_empty; }

    // The rows of the list area: a spinner, the empty text, or the list.
    void refreshListArea();
    // Drops a search still waiting for the typing to pause: the list is already settled.
    void cancelPendingSearch();
    // A key typed while another control had the focus (a scanner types wherever the focus is):
    // it goes to the search field as if typed there, replacing the last search.
    void typeIntoSearch(const QKeyEvent *event);
    // A code scanned while another field had the focus: searched as a scan into the search field
    // is, over the last search.
    void enterScan(const QString &code);
    // Whether a key typed elsewhere belongs in the search (text, not a command or a stepper key).
    static bool isSearchText(const QKeyEvent *event);

signals:
    // A tap (or Enter) on a row: the screen adds the product (or asks for the unit).
    void productChosen(const PosProduct &product);
    void addNewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void runSearch();
    // Enter or the search button: the search at once, its text then selected so that the next
    // scan replaces it.
    void searchNow();
    void clearSearch();
    void refreshAddNew();
    void stepRow(int row, int delta);

    PosScreenState *m_state;
    QLineEdit *m_search;
    QToolButton *m_searchButton;
    QTimer *m_debounce;
    QListView *m_list;
    ProductListModel *m_model;
    ProductRowDelegate *m_delegate;
    ProgressRing *m_spinner;
    QLabel *m_empty;
    QPushButton *m_addNew;
    QAction *m_clearAction;
};
