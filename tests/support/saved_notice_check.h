#pragma once

#include "shared/widgets/snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// A "Saved to …" notice shows all it says: its words and its "Open folder" button wholly inside it,
// and the words in the height they need.
inline void checkSavedNoticeWhole(SnackBar *bar)
{
    QVERIFY(bar);
    auto *label = bar->findChild<QLabel *>(QStringLiteral("snackBarText"));
    auto *open = bar->findChild<QPushButton *>(QStringLiteral("Open folder"));
    QVERIFY(label && open && open->isVisible());
    const QRect inside = bar->rect();
    QVERIFY2(inside.contains(label->geometry()) && inside.contains(open->geometry()),
             qPrintable(QStringLiteral("bar %1 px tall: text %2 px, button %3 px at %4")
                            .arg(bar->height())
                            .arg(label->height())
                            .arg(open->height())
                            .arg(open->y())));
    QVERIFY(open->height() >= open->minimumSizeHint().height());
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
             qPrintable(QStringLiteral("%1 px of text in %2")
                            .arg(label->heightForWidth(label->width()))
                            .arg(label->height())));
}
