#pragma once

#include "features/home/home_shortcuts.h"

#include <QWidget>

class QToolButton;
class QPushButton;

// The sheet in which the user pins and unpins workspace shortcuts. Its working list belongs to
// this opening alone: nothing is stored until "Save Shortcuts".
class ShortcutManagerSheet : public QWidget
{
    Q_OBJECT
public:
    // working: the pinned ids (or the defaults) that the catalogue offers, in order.
    ShortcutManagerSheet(const QList<HomeShortcut> &catalog, const QStringList &working, QWidget *parent = nullptr);

    QStringList working() const { return m_working; }
    QToolButton *chip(const QString &title) const;
    QList<QToolButton *> chips() const { return m_chips; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saveRequested(const QStringList &working);

private:
    void styleChip(QToolButton *chip, const HomeShortcut &entry);

    QList<HomeShortcut> m_catalog;
    QStringList m_working;
    QList<QToolButton *> m_chips;
    QPushButton *m_save = nullptr;
};
