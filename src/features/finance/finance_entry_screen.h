#pragma once

#include "core/platform/platform.h"
#include "features/finance/finance_entry_screen_state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

class BusyButton;
class ErrorView;
class FinanceBrandLoader;
class OverlayDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The rows of the party sheet: headings, parties and the empty-list line. A keystroke replaces
// the rows in one reset; painting is the delegate's, so 5,000 parties need no widget each. The
// model keeps its own (shared, so cheap) copies of the list and its index: the sheet may outlive
// the entry that opened it by a moment.
class FinancePartySheetModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, SubtitleRole, RecentRole, SelectedRole, CashRole };

    FinancePartySheetModel(QList<LookupItem> parties, FinancePartyIndex index, bool creditor,
                           std::optional<qint64> selectedId, QObject *parent = nullptr);

    void setSearch(const QString &search);
    const QList<FinancePartyRow> &rows() const { return m_rows; }
    // The party a row stands for; none for a heading or the empty line.
    std::optional<LookupItem> partyAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<LookupItem> m_parties;
    FinancePartyIndex m_index;
    bool m_creditor;
    std::optional<qint64> m_selectedId;
    QList<FinancePartyRow> m_rows;
};

class FinancePartySheetDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The content of the party sheet: title, search and the party list, with the add button below.
class FinancePartySheet : public QWidget
{
    Q_OBJECT
public:
    FinancePartySheet(const QList<LookupItem> &parties, const FinancePartyIndex &index, bool creditor,
                      std::optional<qint64> selectedId, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    FinancePartySheetModel *model() const { return m_model; }
    QPushButton *addButton() const { return m_add; }

signals:
    void chosen(const LookupItem &party);
    void addRequested();

private:
    QLineEdit *m_search;
    QListView *m_list;
    FinancePartySheetModel *m_model;
    QPushButton *m_add;
};

// The voucher entry on "/finance/entry": one receipt, cash collection, payment, refund or due
// adjustment against one party. A plain save closes it; "Save & Print" replaces it by the
// voucher's preview, which prints (and prints again) without another save.
class FinanceEntryScreen : public QWidget
{
    Q_OBJECT
public:
    FinanceEntryScreen(PosApi api, Session session, QString mode, Platform platform,
                       QDateTime now = QDateTime::currentDateTime(), QWidget *parent = nullptr);

    FinanceEntryScreenState *state() const { return m_state; }
    QWidget *currentView() const;
    QString title() const { return m_state->mode().title(); }
    QPushButton *backButton() const { return m_back; }
    QPushButton *partyCard() const { return m_partyCard; }
    QLineEdit *amountField() const { return m_amount; }
    QPlainTextEdit *narrationField() const { return m_narration; }
    BusyButton *saveButton() const { return m_save; }
    QPushButton *savePrintButton() const { return m_savePrint; }
    ErrorView *errorView() const { return m_error; }
    // A control of the entry card by its object name ("Cash", "Bank account", "Oldest Bill" ...).
    QPushButton *button(const QString &name) const;

    // The sheets, awaited; each applies its choice.
    QCoro::Task<> selectParty();
    QCoro::Task<> selectBill();
    QCoro::Task<> selectBank();
    QCoro::Task<> selectUpiAccount();
    QCoro::Task<> pickDate();

    // Goes back (the back arrow, Escape), after asking when what was given would be lost; nothing
    // while the save is on its way to the server (the page closes as saved, or stays with its
    // error, when it answers).
    QCoro::Task<> leave();

    // A picker sheet over titles (and subtitles): the index chosen, none when dismissed.
    static QCoro::Task<std::optional<int>> pick(QWidget *anchor, QString title, QStringList titles,
                                                QStringList subtitles = {});

private:
    void buildUi();
    void refresh();
    void rebuildDynamic();
    void onSaved(const FinanceVoucherData &voucher, bool printAfter);
    void closeEntry();

    FinanceEntryScreenState *m_state;
    Platform m_platform;
    QPushButton *m_back = nullptr;
    QStackedWidget *m_stack = nullptr;
    FinanceBrandLoader *m_loader = nullptr;
    ErrorView *m_error = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_card = nullptr;
    QPushButton *m_partyCard = nullptr;
    QWidget *m_inlineLoader = nullptr;
    QWidget *m_dueHolder = nullptr;
    QLineEdit *m_amount = nullptr;
    QWidget *m_chipsHolder = nullptr;
    QPushButton *m_dateCard = nullptr;
    QWidget *m_modeHolder = nullptr;
    QPlainTextEdit *m_narration = nullptr;
    BusyButton *m_save = nullptr;
    QPushButton *m_savePrint = nullptr;
    QWidget *m_bottomBar = nullptr;
    bool m_done = false;
    // The discard question while it is open.
    QPointer<OverlayDialog> m_leaveQuestion;
    // The form has been shown once and its first field given the focus.
    bool m_formShown = false;
};
