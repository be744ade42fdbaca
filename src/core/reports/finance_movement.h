#pragma once

#include "core/models/date_time.h"
#include "core/theme/tone.h"

#include <QColor>
#include <QString>
#include <optional>

// One movement of money as a list card shows it (a payment report voucher, a party statement
// row, a cash/bank book row). The caller chooses every text.
struct FinanceMovement
{
    QString title; // party, voucher number or account; blank shows "CASH"
    DateTime date;
    QString kind; // "Receipt", "Payment" ...: first item of the subtitle, key of the colour
    double amount = 0; // shown without sign
    std::optional<double> balance; // after the movement, with its sign; none: no balance line
    QString reference;
    QString detail; // mode, mode and bank, or a party
    QString narration;
    std::optional<Tone> tone; // none: by the kind (toneFor)
    bool showChevron = false; // the chevron also without a tap action

    // What the card shows, line by line.
    QString shownTitle() const; // trimmed title, "CASH" when blank
    QString dateText() const; // "17 Mar 2026"
    QString subtitle() const; // kind, trimmed reference, trimmed detail joined by " · "
    QString shownNarration() const; // trimmed; empty: no narration line
    QString balanceText() const; // "Balance -₹250.00"; empty without a balance
    QString amountText() const; // "₹1,500.00" for -1500
    Tone shownTone() const; // the tone given, else the kind's (toneFor)
    QColor accentColor() const; // the card's marks: its outline in focus, its chevron
    QColor inkColor() const; // its words in the tone: the subtitle and the amount

    // Orange for "payment", "expense" and "withdraw" (trimmed, any letter case), sky blue for
    // every other kind.
    static Tone toneFor(const QString &kind);
};
