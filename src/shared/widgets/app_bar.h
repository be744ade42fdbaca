#pragma once

#include "shared/widgets/theme_role.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The top bar of a page: a back button (optional), the title aligned to the start and icon
// actions at the end. The back button pops the page off the router unless someone handles back().
class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(const QString &title, bool showBack = true, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QToolButton *backButton() const { return m_back; }
    // An icon button at the end of the bar; purpose is its tooltip, object and accessible name.
    QToolButton *addAction(const QString &iconName, const QString &purpose);
    // Any control at the end of the bar (a menu pill ...).
    void addWidget(QWidget *widget);
    // A coloured bar in the theme's hue (accent, success, danger or deep) with white ink, or the
    // plain surface bar for None.
    void setTone(ThemeRole::Tone tone);

    // Marks the control that leaves its page (a back arrow, a close button): Escape on the page
    // presses it, so that the page asks what its back arrow asks before leaving.
    static void markAsBack(QAbstractButton *button);
    // The visible control marked as the page's way back, or none.
    static QAbstractButton *backControlOf(const QWidget *page);

signals:
    void backRequested();

private:
    QLabel *m_title;
    QToolButton *m_back;
    QHBoxLayout *m_row;
};
