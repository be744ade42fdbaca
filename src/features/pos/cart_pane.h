#pragma once

#include "features/pos/pos_screen_state.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QKeyEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class CartPane;

// Tells a barcode scanner from a person at the keyboard. A scanner types like a keyboard, into
// whatever field has the focus, but faster than anyone types and at a pace of its own. The keys
// typed into one field, each within kLateMs of the one before, are read as a whole; a run among
// them (up to the last key) is a scan when it holds kMinLength characters, each within kGapMs of
// the one before but for at most kLateKeys late ones, each late by no more than kLateTimes the
// run's own pace (the middle of its quick gaps, taken as kLeastPaceMs at the least), and when it
// ends as scanners end a code: with an Enter or a Tab, or with nothing (no key for kPauseMs, which
// the pause timer "scanPause" tells). A wireless scanner or a busy machine may hold a key back like
// this; a person's keys are slower all along, or uneven more than that. A scan's code is its run
// and the keys before it that keep the run's pace, none later than a late key of the run may be (a
// scanner may hold back more keys than a run holds); keys before those stay typed, and so does a
// key that follows them late to the code's quick keys (a figure typed just before a scan). The
// pause is longer than any gap a run may hold and than the kEndMs a scanner's Enter may come late,
// so such an Enter still ends its own scan. A held-down key or any other key ends the keys as
// typing.
class ScanBurst : public QObject
{
    Q_OBJECT
public:
    enum class Step {
        Other, // no part of a run
        Starts, // the first character of what may be a scan: the field still shows what it had
        Continues,
        Scan, // the Enter or Tab that ends a scan: code() holds what was scanned
    };
    // When a key was pressed, in milliseconds; none for a key the program sent itself, which has
    // no time of its own and is taken as typed.
    using Clock = std::function<std::optional<qint64>(const QKeyEvent &)>;

    explicit ScanBurst(QObject *parent = nullptr);

    // The key pressed in field (a key press event).
    Step feed(const QObject *field, const QKeyEvent &key);
    const QString &code() const { return m_code; }
    // Each character fed gets a number, one more than the one before: the last one fed, the
    // first of the code it ends should the keys prove a scan (the keys before it are typing
    // either way), and the first of the code scanned last.
    qint64 lastKey() const { return m_serial; }
    qint64 runStart() const;
    qint64 codeStart() const { return m_codeStart; }
    // Whether keys into field are still open (not ended by another key or the pause).
    bool runsIn(const QObject *field) const { return field == m_field && !m_keys.isEmpty(); }
    // The time of each key (the key's own time when unset).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    static constexpr qint64 kGapMs = 50;
    static constexpr qsizetype kLateKeys = 2;
    static constexpr qint64 kLateTimes = 3;
    static constexpr qint64 kLeastPaceMs = 20;
    static constexpr qint64 kLateMs = 100;
    static constexpr qint64 kEndMs = 80;
    static constexpr int kPauseMs = 120;
    static constexpr qsizetype kMinLength = 6;

signals:
    // The run typed into field ended with a pause and was a scan: code() holds it.
    void scannedBeforePause(const QObject *field);

private:
    struct Key
    {
        qint64 at;
        QString text;
    };
    void reset();
    void pauseEnded();
    // The most a key of the run from this index to the last key may come late; none when those
    // keys make no run.
    std::optional<qint64> lateAllowed(qsizetype from) const;
    // The first of the keys that make one run with the last key, as an index into m_keys.
    qsizetype runFrom() const;
    // The first key of the code the open keys end with, as an index into m_keys.
    qsizetype codeFrom() const;
    // Whether the open keys end with a scan: code() and codeStart() then tell it.
    bool takeCode();

    Clock m_clock;
    QTimer *m_pause;
    const QObject *m_field = nullptr;
    QList<Key> m_keys;
    qint64 m_serial = 0;
    QString m_code;
    qint64 m_codeStart = 0;
};

// One cart line: name and amount, the rate field, the quantity stepper and the stock left. The
// card follows its line (product and unit) wherever the line moves in the cart, and never
// rewrites a field while the user is typing in it.
class CartLineCard : public QWidget
{
    Q_OBJECT
public:
    CartLineCard(PosScreenState *state, const CartItem &item, CartLineKey key, CartPane *pane,
                 QWidget *parent = nullptr);

    CartLineKey key() const { return m_key; }
    const CartItem &item() const { return m_item; }
    // A new version of the line (after any cart change).
    void setItem(const CartItem &item);
    // Where the line stands in the cart (from 1): its texts are told apart from other lines' by it.
    void setLineNumber(int number);

    QLineEdit *rateField() const { return m_rate; }
    QLineEdit *qtyField() const { return m_qty; }
    QToolButton *minusButton() const { return m_minus; }
    QToolButton *plusButton() const { return m_plus; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *amountLabel() const { return m_amount; }
    QLabel *unitLabel() const { return m_unit; }
    QLabel *balanceLabel() const { return m_balance; }
    // The message under the line while its rate or quantity holds text it cannot take.
    QLabel *fieldErrorLabel() const { return m_fieldError; }
    // The rate or quantity field holding such text, or null.
    QLineEdit *refusedField() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int index() const;
    void refreshTexts(bool rateChanged, bool qtyChanged);
    void updateRate(const QString &text);
    void updateQty(const QString &text);
    // The field's text is refused: its message shows, and the line goes back to what the field
    // held before the run of keys that brought the text (a price or a count nobody typed whole
    // is never left on the bill).
    void refuseText(QLineEdit *field, const QString &message);
    void changeQty(int delta);
    void commitQty();
    void setRefusal(QLineEdit *field, const QString &message);
    void placeContent();
    // A scan typed into the rate or quantity: the field and the line go back to what they were
    // before its first character, and the code goes to the product search.
    bool routeScan(QLineEdit *field, const QKeyEvent &key);
    void takeBackScan(QLineEdit *field, const QString &code);
    // The line with field's value as it was in before.
    CartItem withValueOf(const QLineEdit *field, const CartItem &before) const;

    PosScreenState *m_state;
    QPointer<CartPane> m_pane;
    CartItem m_item;
    CartLineKey m_key;
    QFrame *m_content;
    QLabel *m_swipeIcon;
    QLabel *m_name;
    QLabel *m_amount;
    QLineEdit *m_rate;
    QLabel *m_unit;
    QLineEdit *m_qty;
    QToolButton *m_minus;
    QToolButton *m_plus;
    QToolButton *m_delete;
    QLabel *m_balance;
    QLabel *m_fieldError;
    QString m_rateRefusal;
    QString m_qtyRefusal;
    // The field as a run of fast keys found it, to go back to when the run proves a scan.
    struct BeforeScan
    {
        const QLineEdit *field = nullptr;
        QString text;
        QString refusal;
        CartItem item;
    };
    // The field as the key with this number found it, when it is one of the keys still open.
    std::optional<BeforeScan> beforeKey(qint64 key) const;
    std::optional<BeforeScan> m_beforeScan;
    // The field as each of the keys still open found it, by the key's number: a key late in a
    // scan shows only when the keys after it come, and the run then reaches back before it.
    QList<std::pair<qint64, BeforeScan>> m_beforeKeys;
    // The field whose refused text stays on show while its line goes back.
    const QLineEdit *m_keepText = nullptr;
    int m_lineNumber = 0;
    int m_dragStartX = -1;
    int m_dragOffset = 0;
};

// The right half of the billing screen: customer, price list, bill date and narration above the
// cart lines. Cards are kept per line and only the changed ones are touched on a cart change.
class CartPane : public QWidget
{
    Q_OBJECT
public:
    CartPane(PosScreenState *state, QWidget *parent = nullptr);

    // The head of the header row, where the customer field goes.
    QHBoxLayout *customerSlot() const { return m_customerSlot; }
    QComboBox *priceListBox() const { return m_priceList; }
    QToolButton *dateChip() const { return m_dateChip; }
    QLineEdit *narrationField() const { return m_narration; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *clearButton() const { return m_clear; }
    QLabel *emptyLabel() const { return m_empty; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Cards exist only for the lines in and near the visible part of the list (a long cart stays
    // cheap); a card that holds the focus is kept wherever it is.
    // The cards that exist, in cart order.
    QList<CartLineCard *> cards() const;
    // The first line field that holds text it cannot take, or null: the bill waits until it is
    // put right.
    QLineEdit *refusedField() const;
    // The card of the line at index, or null when that line has none now.
    CartLineCard *cardAt(int index) const;
    // The line's card, scrolled into view and made when needed.
    CartLineCard *revealCard(int index);
    // The card of the next line (revealed), or null on the last line.
    CartLineCard *cardAfter(const CartLineCard *card);
    void scrollToCard(CartLineCard *card);

    // Tells scans from typing in the lines' rate and quantity fields (its clock is set by tests).
    ScanBurst &scanBurst() { return *m_scanBurst; }

    static constexpr int kCardHeight = 116;
    static constexpr int kCardGap = 8;

signals:
    // A code scanned while a line's rate or quantity had the focus, which that field did not take.
    void scanned(const QString &code);
    // Enter in the last line's quantity: the lines are done, the next product is to come.
    void lastQuantityEntered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCards();
    void placeCards();
    void refreshHeader();
    void refreshDateChip();
    void refreshPriceLists();
    QCoro::Task<> pickDate();

    PosScreenState *m_state;
    QHBoxLayout *m_customerSlot;
    QComboBox *m_priceList;
    QWidget *m_secondRow;
    QToolButton *m_dateChip;
    QLineEdit *m_narration;
    QWidget *m_listHeader;
    QLabel *m_count;
    QPushButton *m_clear;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_linesHost;
    QHash<CartLineKey, CartLineCard *> m_cards;
    ScanBurst *m_scanBurst;
};
