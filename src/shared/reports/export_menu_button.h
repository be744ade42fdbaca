#pragma once

#include "shared/widgets/busy_button.h"

#include <QColor>
#include <QObject>
#include <QString>

class QMenu;
class QAction;

// A pill button with a drop-down arrow that opens a menu of export entries ("PDF Report" ->
// "pdf" ...). A chosen entry emits triggered with its value. Disabled while the report loads;
// busy (a ring in place of the arrow, disabled) while an export it started runs.
//
//   auto *menu = new ExportMenuButton(tr("Report"), Qt::white, QColor(255, 255, 255, 50));
//   menu->addEntry(tr("PDF Report"), "pdf", "picture_as_pdf");
//   connect(menu, &ExportMenuButton::triggered, this, [this](const QString &value) { ... });
class ExportMenuButton : public BusyButton
{
    Q_OBJECT
public:
    ExportMenuButton(const QString &label, const QColor &foreground, const QColor &background,
                     QWidget *parent = nullptr);

    QAction *addEntry(const QString &label, const QString &value, const QString &iconName = {});
    void setEntryEnabled(const QString &value, bool enabled);
    QAction *entry(const QString &value) const;
    QMenu *menu() const { return m_menu; }
    QStringList values() const;

    // Opens the menu under the button (what a click does).
    void openMenu();

signals:
    void triggered(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu;
    QColor m_foreground;
    QColor m_background;
};

// The standard exports a report offers, as a screen declares them: a menu button of the given
// look with, in this order, Print ("print"), the PDF ("pdf"), the CSV (csvValue) and Share
// ("share"). An entry without a text is not offered.
//
//   ReportExports exports{.ink = kNavy, .fill = kPale, .print = tr("Print"), .pdf = tr("PDF"), .csv = tr("Excel")};
//   ExportMenuButton *menu = exports.button(appBar);
struct ReportExports
{
    QString label = QObject::tr("Export"); // the button's text and object name
    QColor ink;
    QColor fill;
    QString toolTip; // none: the label
    QString icon; // before the label in place of the arrow; none: the arrow
    QColor ring; // of the busy ring; none: ink
    QString print;
    QString pdf;
    QString pdfIcon = QStringLiteral("picture_as_pdf");
    QString csv;
    QString csvValue = QStringLiteral("csv");
    QString share;

    // The finance books' and ledgers' menu: "Export" with Print, "PDF / Share" and "Excel CSV".
    static ReportExports standard(const QColor &ink, const QColor &fill, const QString &icon = {});

    ExportMenuButton *button(QWidget *parent = nullptr) const;
};
