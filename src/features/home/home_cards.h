#pragma once

#include "shared/widgets/bottom_sheet.h"
#include "core/models/home_menu_item.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/module_section_card.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/theme_role.h"

#include <QFrame>
#include <QLabel>
#include <QTime>
#include <functional>

class QHBoxLayout;

class QToolButton;

// A one-line label that cuts its text with an ellipsis when it is short of room.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The lines drawn for the text in a width: wrapped at words (a word wider than the width
    // anywhere) when wrap is set, at most maxLines, the last cut with "…" when the rest does not fit.
    static QStringList shownLines(const QString &text, const QFont &font, int width, int maxLines, bool wrap);
    // Whether the text is cut as the label is now; the whole text is then its tooltip.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();
};

// The blue header of the home page: greeting, company, branch and role pills, last sync and the
// dashboard pill. Compact (the desktop layout) puts it all in one row.
class CompanyHeaderCard : public QFrame
{
    Q_OBJECT
public:
    struct Fields
    {
        QString userName;
        QString companyName;
        QString branchName;
        QString role;
        QString lastSync;
        // False after a failed load: the pill says "Offline" and lastSync is the last good load.
        bool online = true;
        std::function<void()> onDashboard;
        bool canSwitchBranch = false;
        std::function<void()> onSwitchBranch;
        bool compact = false;
    };

    explicit CompanyHeaderCard(const Fields &fields, QWidget *parent = nullptr);

    // "Good Morning" before 12:00, "Good Afternoon" from 12:00 to 16:59, "Good Evening" from 17:00.
    static QString greetingAt(const QTime &time);
    // The pill texts, in order ("Main", "admin", "Online", "Switch Branch").
    QStringList pillTexts() const;

private:
    QWidget *fullLayout();
    QWidget *compactLayout();
    QWidget *pills();
    // A pill on the band: the icon in its tone (None: the band's soft white) before the text.
    QWidget *badge(const QString &icon, const QString &text, Tone iconTone, int iconSize = 12);
    QWidget *actionBadge(const std::function<void()> &onTap);
    QString greeting() const;

    Fields m_fields;
    QStringList m_pillTexts;
};

// The search bar of the home page: a box that opens the feature search, a scanner icon inside
// it and a round microphone button beside it.
class SmartSearchBar : public QWidget
{
    Q_OBJECT
public:
    SmartSearchBar(std::function<void()> onSearch, std::function<void()> onVoice, std::function<void()> onScan,
                   QWidget *parent = nullptr);

    TapFrame *searchBox() const { return m_box; }
    QToolButton *scanButton() const { return m_scan; }
    QToolButton *voiceButton() const { return m_voice; }

private:
    TapFrame *m_box = nullptr;
    QToolButton *m_scan = nullptr;
    QToolButton *m_voice = nullptr;
};

// One figure of the summary grid, its icon in the tone.
class SummaryCard : public TapFrame
{
    Q_OBJECT
public:
    SummaryCard(const QString &icon, const QString &title, const QString &value, Tone tone, std::function<void()> onTap,
                bool compact, QWidget *parent = nullptr);
};

// The insight sentence with its hint and one action button.
class SmartInsightCard : public QFrame
{
    Q_OBJECT
public:
    SmartInsightCard(const QString &insight, const QString &hint, const QString &actionLabel,
                     std::function<void()> onAction, QWidget *parent = nullptr);
};

// A pinned shortcut tile: the icon on a tinted square over the title. The badge is not shown.
class QuickActionCard : public TapFrame
{
    Q_OBJECT
public:
    QuickActionCard(const HomeMenuItem &item, bool compact, QWidget *parent = nullptr);
};

// One alert: the count and title in the alert's tone, the subtitle under them, a chevron.
class AlertCard : public TapFrame
{
    Q_OBJECT
public:
    // The tone draws the icon and chevron, the card's wash and its text.
    AlertCard(qint64 count, const QString &title, const QString &subtitle, Tone tone, const QString &icon,
              std::function<void()> onTap, QWidget *parent = nullptr);
};

// A section heading with a link-like action at the right.
class SectionTitle : public QWidget
{
    Q_OBJECT
public:
    SectionTitle(const QString &title, const QString &actionLabel, std::function<void()> onAction,
                 QWidget *parent = nullptr);
    TapFrame *action() const { return m_action; }

private:
    TapFrame *m_action = nullptr;
};

// A bottom sheet drawn as a card: rounded on all corners, inset from the window's sides and
// bottom, and at most the given share of the window's height.
class InsetSheet : public BottomSheet
{
    Q_OBJECT
public:
    InsetSheet(QWidget *anchor, QWidget *content, int inset = 12, double maxHeightShare = 0.9);

protected:
    QRect panelGeometry(const QSize &host) const override;

private:
    int m_inset;
    double m_maxHeightShare;
};
