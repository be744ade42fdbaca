#pragma once

#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include <QAbstractButton>
#include <QCoroTask>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class BottomSheet;
class QPushButton;
class QVBoxLayout;

// The round mark at the end of an option row. Ring: a 20-pixel ring, a 5-pixel blue border when
// selected, a thin grey one otherwise. Check: a filled blue circle with a white check when
// selected, an empty grey ring otherwise.
class RadioMark : public QWidget
{
    Q_OBJECT
public:
    enum Style { Ring, Check };

    explicit RadioMark(Style style = Ring, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {20, 20}; }

    // Draws the mark into rect (20 x 20 looks right), for delegates that paint rows themselves.
    static void paint(QPainter *painter, const QRectF &rect, bool selected, Style style,
                      const QColor &color = AppColors::color(AppColors::focus));

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Style m_style;
    bool m_selected = false;
};

// One choice of a sheet: an optional icon in a small rounded square, the label (bold when
// selected) and the round mark at the end. It is a checkable button for keyboards and screen
// readers, but a click does not toggle it: the owner decides what is selected.
class OptionRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit OptionRow(const QString &label, const QString &iconName = {}, RadioMark::Style mark = RadioMark::Ring,
                       QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}

private:
    QString m_icon;
    RadioMark::Style m_mark;
    QString m_value;
};

// A scroll area as tall as what it holds (up to what its parent gives it), for sheet bodies.
class FitScrollArea : public QScrollArea
{
public:
    explicit FitScrollArea(QWidget *parent = nullptr);
    // Puts the body in, drawn on the sheet's own background.
    void setBody(QWidget *body);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {60, 60}; }
};

// The content of a report's bottom sheet: the title with a close button, a divider, the body
// and, when asked for, a divider and the two buttons "Reset" (outlined) and "Apply" (filled).
// The drag handle is the bottom sheet's.
//
//   auto *sheet = new ReportSheet(tr("Report Filters"));
//   sheet->bodyLayout()->addWidget(...);
//   sheet->addActions();
//   connect(sheet->applyButton(), &QPushButton::clicked, ...);   // then sheet->finish(1)
//   const int result = co_await sheet->exec(this);               // -1: closed without a choice
class ReportSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ReportSheet(const QString &title, QWidget *parent = nullptr);

    QVBoxLayout *bodyLayout() const { return m_body; }
    QPushButton *closeButton() const { return m_close; }
    // The "Reset" and "Apply" row, Apply filled in the tone; null until addActions.
    void addActions(const QString &resetText = QStringLiteral("Reset"),
                    const QString &applyText = QStringLiteral("Apply"),
                    ThemeRole::Tone applyTone = ThemeRole::Tone::Highlight);
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *applyButton() const { return m_apply; }

    // The share of the window's height the sheet may take.
    void setMaxHeightFactor(qreal factor) { m_maxHeight = factor; }
    // Given to the bottom sheet it opens in (WindowOverlay::setDiscardCheck): a dismissal, the
    // close button's included, asks first while this answers true.
    void setDiscardCheck(std::function<bool()> changed) { m_discardCheck = std::move(changed); }
    // Given to the bottom sheet as WindowOverlay::setSaveRunningCheck: no dismissal while it answers true.
    void setSaveRunningCheck(std::function<bool()> saving) { m_saveRunning = std::move(saving); }
    // Given to the bottom sheet as WindowOverlay::setUnansweredSaveText.
    void setUnansweredSaveText(std::function<QString()> text) { m_unanswered = std::move(text); }

    // Opens the sheet over the anchor's window and completes with finish's result, or -1 when
    // it was closed (close button, Esc, a click outside; asked first under a discard check). The sheet deletes itself after it.
    QCoro::Task<int> exec(QWidget *anchor);
    BottomSheet *present(QWidget *anchor);
    BottomSheet *bottomSheet() const { return m_sheet; }
    void finish(int result);

private:
    QVBoxLayout *m_column;
    QVBoxLayout *m_body;
    QPushButton *m_close;
    QPushButton *m_reset = nullptr;
    QPushButton *m_apply = nullptr;
    BottomSheet *m_sheet = nullptr;
    qreal m_maxHeight = 0.9;
    std::function<bool()> m_discardCheck;
    std::function<bool()> m_saveRunning;
    std::function<QString()> m_unanswered;
};
