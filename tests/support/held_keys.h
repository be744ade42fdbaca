#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QTest>

// The ways a figure too long for a number field reaches it: a key held down (sixteen repeats of 0
// and of 9, as the keyboard's auto-repeat sends them), 14 to 16 digits typed and 40 digits
// pasted. A field refuses each in its own words and the client lives on.
namespace heldkeys {

enum class Entry { Held, Typed, Pasted };

struct Case
{
    const char *name;
    QString digits;
    Entry how;
    bool zero; // the digits read as 0
};

inline QList<Case> cases()
{
    return {{"0 held down", QString(16, u'0'), Entry::Held, true},
            {"9 held down", QString(16, u'9'), Entry::Held, false},
            {"14 digits typed", QStringLiteral("12345678901234"), Entry::Typed, false},
            {"15 digits typed", QStringLiteral("123456789012345"), Entry::Typed, false},
            {"16 digits typed", QStringLiteral("1234567890123456"), Entry::Typed, false},
            {"40 digits pasted", QStringLiteral("1234567890").repeated(4), Entry::Pasted, false}};
}

// Sends the digits to the field as the case enters them, where its cursor is.
inline void enter(QLineEdit *field, const QString &digits, Entry how)
{
    switch (how) {
    case Entry::Held: {
        const auto key = Qt::Key(Qt::Key_0 + digits.front().digitValue());
        for (qsizetype i = 0; i < digits.size(); ++i) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, digits.left(1), i > 0);
            QApplication::sendEvent(field, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, digits.left(1));
        QApplication::sendEvent(field, &release);
        break;
    }
    case Entry::Typed:
        QTest::keyClicks(field, digits);
        break;
    case Entry::Pasted:
        QApplication::clipboard()->setText(digits);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    }
}

} // namespace heldkeys

namespace heldkeys {

// The field lies whole inside the viewport of every scroll area around it (the form's and the
// page's), where the user sees it.
inline bool inSight(const QWidget *field)
{
    for (const QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        if (!area)
            continue;
        const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
        if (!area->viewport()->rect().contains(shown))
            return false;
    }
    return field->isVisible();
}

} // namespace heldkeys
