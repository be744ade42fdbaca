#pragma once

#include "core/models/session.h"
#include "core/services/role_permissions.h"
#include "core/theme/tone.h"
#include "features/home/home_callbacks.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

class BottomSheet;
class UrlLauncher;

// What the More sheet is opened with, taken from the home screen at that moment.
struct MoreSheetContext
{
    RolePermissions permissions;
    int pendingResetCount = 0;
    QString apiBaseUrl; // the server address the home screen's PosApi uses
    Session session;
    HomeCallbacks callbacks; // onResetRequests also clears the home screen's count
    std::function<void()> openPosSettings;
    std::shared_ptr<UrlLauncher> urlLauncher;
};

// One row of the More sheet.
struct MoreRow
{
    QString title;
    QString icon;
    QColor color;
    Tone textTone = Tone::None; // the title's hue (the sign-out row reads in danger)
    bool skipAutoPop = false; // the row leaves the sheet open (information sheets) or closes it itself
    bool groupStart = false; // a divider stands above the row
    std::function<void()> action;
};

// The home screen's menu of everything without a place on the dashboard: further vouchers and
// books, POS settings, reset requests, tutorial, support, app information, about and sign-out.
class MoreSheet : public QWidget
{
    Q_OBJECT
public:
    // The rows for these rights and counts; information rows open their sheet over anchor.
    static QList<MoreRow> rows(const MoreSheetContext &context, QWidget *anchor = nullptr);

    // Opens the sheet over the anchor's window.
    static BottomSheet *open(QWidget *anchor, const MoreSheetContext &context);

    // The support links of the Contact Support sheet.
    static QUrl supportCallLink();
    static QUrl supportMailLink();
    static QUrl supportWhatsAppLink();

private:
    MoreSheet(const MoreSheetContext &context, QWidget *anchor);
    void setSheet(BottomSheet *sheet) { m_sheet = sheet; }

    BottomSheet *m_sheet = nullptr;
};

// An information sheet laid over the More sheet: a header with icon, title, subtitle and a close
// button, then its rows.
class HelpInfoSheet : public QWidget
{
    Q_OBJECT
public:
    HelpInfoSheet(const QString &title, const QString &subtitle, const QString &icon, const QColor &color,
                  const QList<QWidget *> &children);

    static BottomSheet *open(QWidget *anchor, HelpInfoSheet *content);

    // Rows of the three kinds.
    static QWidget *helpStep(const QString &title, const QString &text);
    static QWidget *infoRow(const QString &label, const QString &value);
    static QWidget *actionTile(const QString &icon, const QString &title, const QString &subtitle,
                               std::function<void()> onTap);

signals:
    void closeRequested();
};
