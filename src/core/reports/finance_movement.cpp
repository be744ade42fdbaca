/*
 * Turns a FinanceMovement's fields into the texts and colours its list card shows. Texts are
 * trimmed, money goes through AppFormatters, and both colours come from one tone: the given tone,
 * or else the tone toneFor picks from the kind.
 */
#include "core/reports/finance_movement.h"

#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

#include <QStringList>
#include <cmath>

QString FinanceMovement::shownTitle() const
{
    const QString t = title.trimmed();
    return t.isEmpty() ? QStringLiteral("CASH") : t;
}

QString FinanceMovement::dateText() const
{
    return AppFormatters::date(date);
}

QString FinanceMovement::subtitle() const
{
    QStringList parts{kind};
    // The kind stays even when empty; a blank reference or detail adds no separator.
    for (const QString &p : {reference.trimmed(), detail.trimmed()}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString FinanceMovement::shownNarration() const
{
    return narration.trimmed();
}

QString FinanceMovement::balanceText() const
{
    return balance ? QStringLiteral("Balance ") + AppFormatters::currency(*balance) : QString();
}

QString FinanceMovement::amountText() const
{
    // The sign is dropped, so -1500 and 1500 both show the same amount.
    return AppFormatters::currency(std::abs(amount));
}

Tone FinanceMovement::shownTone() const
{
    return tone ? *tone : toneFor(kind);
}

QColor FinanceMovement::accentColor() const
{
    return AppColors::of(shownTone());
}

QColor FinanceMovement::inkColor() const
{
    return AppColors::textOf(shownTone());
}

Tone FinanceMovement::toneFor(const QString &kind)
{
    // " Payment" and "PAYMENT" both give Highlight; any unlisted kind, blank included, gives
    // Focus.
    const QString k = kind.trimmed().toLower();
    if (k == u"payment" || k == u"expense" || k == u"withdraw")
        return Tone::Highlight;
    return Tone::Focus;
}
