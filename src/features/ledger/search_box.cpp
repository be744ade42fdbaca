#include "features/ledger/search_box.h"
#include "core/theme/app_theme.h"

#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SearchBox makeSearchBox(QWidget *parent, const QString &placeholder)
{
    auto *searchBox = new QFrame(parent);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setStyleSheet(
        QStringLiteral("QFrame#searchBox { border: 1px solid %1; border-radius: 10px; background: %2; }")
            .arg(AppColors::css(AppColors::accentLine))
            .arg(AppColors::css(AppColors::surface)));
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
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; padding: 6px 0; font-size: 14px; background: transparent; }"));
    searchRow->addWidget(field, 1);
    return {searchBox, searchRow, field};
}
