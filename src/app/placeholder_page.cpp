/*
 * Builds a page from the given title, location, values and actions: a top bar with the title, then
 * a padded column with the location, a fixed notice, one selectable line per value and one
 * outlined button per action. The stretch at the end keeps all of them at the top.
 */
#include "app/placeholder_page.h"

#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &location, const QStringList &values,
                                 const QList<Action> &actions, QWidget *parent)
    : QWidget(parent), m_title(title), m_location(location), m_values(values)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppBar(title, true, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(10);
    // The location can be selected with the mouse, so it can be copied.
    auto *where = new QLabel(location, this);
    where->setObjectName(QStringLiteral("placeholderLocation"));
    where->setAccessibleDescription(QStringLiteral("location"));
    where->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: #0F172A;"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(where);
    auto *note = new QLabel(tr("This screen is not available yet."), this);
    note->setStyleSheet(QStringLiteral("color: #64748B;"));
    body->addWidget(note);
    for (const QString &v : values) {
        auto *line = new QLabel(v, this);
        line->setStyleSheet(QStringLiteral("color: #475569;"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(line);
    }
    for (const Action &a : actions) {
        auto *button = new QPushButton(Accessibility::literal(a.label), this);
        // The object and accessible names keep the raw label, so a button can be found by the
        // label it was given.
        button->setObjectName(a.label);
        button->setAccessibleName(a.label);
        button->setProperty("themeRole", QStringLiteral("outlined"));
        // Each button holds its own copy of the action's callable; an action with an empty one
        // gives a button that does nothing.
        connect(button, &QPushButton::clicked, this, [run = a.run] {
            if (run)
                run();
        });
        body->addWidget(button, 0, Qt::AlignLeft);
    }
    body->addStretch(1);
    // Stretch factor 1 lets the body take all the height below the bar.
    col->addLayout(body, 1);
}
