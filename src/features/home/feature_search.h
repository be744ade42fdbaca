#pragma once

#include "core/theme/tone.h"

#include "core/services/role_permissions.h"
#include "features/home/home_callbacks.h"
#include "shared/widgets/window_overlay.h"

#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;

// One feature the home screen's search can open.
struct SearchEntry
{
    QString title;
    QString subtitle;
    QStringList keywords; // all lower case
    Tone tone; // the icon's
    QString icon;
    std::function<void()> onTap;
};

// The feature search: a fixed catalogue of the client's features, filtered by the role's rights
// and by a plain substring test of the query. Nothing is looked up on the server.
class FeatureSearch
{
public:
    FeatureSearch() = delete;

    // The entries the role may open, in catalogue order (12 with no flags, 17 with purchase and accounting).
    static QList<SearchEntry> catalog(const RolePermissions &permissions, const HomeCallbacks &callbacks);
    // The query as matching uses it: lower case, surrounding white space removed.
    static QString normalized(const QString &rawQuery);
    // The entries whose title, subtitle or a keyword contains the whole (normalised) query.
    static QList<SearchEntry> filtered(const QList<SearchEntry> &entries, const QString &query);
    // The footer line for a normalised query and the number of entries it lists.
    static QString footerText(const QString &query, int count);
    // Every title and keyword of the catalogue: what a voice search may listen for.
    static QStringList vocabulary();
};

// The search overlay over the home screen: a field, the matching features and a count line.
// Choosing a row closes the overlay, then runs the entry's action.
class SmartSearchOverlay : public WindowOverlay
{
    Q_OBJECT
public:
    enum class Entrance { SlideDown, FadeOnly };

    SmartSearchOverlay(QWidget *anchor, const QString &initialQuery, const RolePermissions &permissions,
                       const HomeCallbacks &callbacks, Entrance entrance = Entrance::SlideDown);

    QLineEdit *field() const { return m_field; }
    QString query() const { return m_query; }
    // The titles of the rows shown now, in order.
    QStringList shownTitles() const;
    QString footer() const;
    bool showsEmptyView() const;
    // Chooses the row with this title, as a click on it does.
    bool choose(const QString &title);

    // The overlay open in the anchor's window, if any.
    static SmartSearchOverlay *current(QWidget *anchor);

protected:
    QRect panelGeometry(const QSize &host) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void rebuild();
    void onClose();
    void choose(int row);

    RolePermissions m_permissions;
    HomeCallbacks m_callbacks;
    QString m_query;
    QList<SearchEntry> m_shown;
    QLineEdit *m_field = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_body = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_footer = nullptr;
    double m_slide = 0; // 1 at the start of the entrance, 0 in place
};
