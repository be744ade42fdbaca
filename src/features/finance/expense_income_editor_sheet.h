#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/lookup_models.h"
#include "core/models/session.h"
#include "features/finance/entry_editor_sheet.h"
#include "features/finance/entry_editor_states.h"

#include <QCoroTask>
#include <optional>

class BookSegments;
class BusyButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Records a new expense or income entry on the server, or changes a stored one. saved() follows a
// successful save; the opener then reloads.
//
// A "Cash" entry is sent without a bank: a bank chosen under "Online" (or held by the edited entry)
// stays chosen in the sheet for a switch back, but a cash entry never carries it to the server.
class ExpenseIncomeEditorSheet : public EntryEditorSheet
{
    Q_OBJECT
public:
    struct Input
    {
        QList<LookupItem> banks;
        QStringList categories;
        std::optional<ExpenseIncomeItem> item; // none: a new entry
        std::optional<QString> forcedType; // "Expense" or "Income" from the Add menu
    };

    ExpenseIncomeEditorSheet(PosApi api, Session session, Input input, QWidget *parent = nullptr);

    // Shows the editor as a bottom sheet over the anchor's window; true after a save.
    static QCoro::Task<bool> open(QWidget *anchor, PosApi api, Session session, Input input);

    QString type() const { return m_type; }
    QString mode() const { return m_mode; }
    std::optional<qint64> bankId() const { return m_bankId; }
    ExpenseIncomeSaveState *state() const { return m_state; }

    void chooseType(const QString &type);
    void chooseMode(const QString &mode);
    void chooseBank(std::optional<qint64> id);

    QLineEdit *amountField() const { return m_amount; }
    QLineEdit *categoryField() const { return m_category; }
    QPlainTextEdit *narrationField() const { return m_narration; }
    QComboBox *modeBox() const { return m_modeBox; }
    QComboBox *bankBox() const { return m_bankBox; }
    QWidget *bankRow() const { return m_bankRow; }
    QList<QPushButton *> categoryChips() const { return m_chips; }
    BusyButton *saveButton() const { return m_save; }
    BookSegments *typeSegments() const { return m_types; }

protected:
    void refresh() override;
    bool takeFields(double amount) override;
    QString fingerprint() const override;

private:
    ExpenseIncomeSaveState *m_state;
    Input m_input;
    QString m_type;
    QString m_mode;
    std::optional<qint64> m_bankId;

    BookSegments *m_types = nullptr;
    QLineEdit *m_category = nullptr;
    QList<QPushButton *> m_chips;
    QPlainTextEdit *m_narration = nullptr;
    QComboBox *m_modeBox = nullptr;
    QPushButton *m_dateButton = nullptr;
    QWidget *m_bankRow = nullptr;
    QComboBox *m_bankBox = nullptr;
    BusyButton *m_save = nullptr;
};
