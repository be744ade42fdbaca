/*
 * Builds the themed search frame: a search icon followed by a stretching QLineEdit. It returns the
 * frame, its row layout and the field, so the caller can add a clear button to the row. parent
 * must not be null, because its pixel ratio sizes the icon.
 */
#include "features/ledger/search_box.h"
#include "core/theme/app_theme.h"

#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SearchBox makeSearchBox(QWidget *parent, const QString &placeholder)
{
    auto *searchBox = new QFrame(parent);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    ThemeRole::set(searchBox, QStringLiteral("field"));
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 2, 4, 2);
    searchRow->setSpacing(6);
    auto *icon = new PlainLabel(searchBox);
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("search"), 20, AppColors::color(AppColors::focus), parent->devicePixelRatioF()));
    searchRow->addWidget(icon);
    auto *field = new QLineEdit(searchBox);
    field->setObjectName(QStringLiteral("Search"));
    field->setAccessibleName(QLineEdit::tr("Search"));
    field->setPlaceholderText(placeholder);
    ThemeRole::set(field, QStringLiteral("bare"));
    // Stretch 1 gives the field all leftover width, and the caller's clear button sits at the far
    // end.
    searchRow->addWidget(field, 1);
    return {searchBox, searchRow, field};
}
