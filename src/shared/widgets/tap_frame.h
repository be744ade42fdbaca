#pragma once

#include <QAccessible>
#include <QFrame>
#include <functional>

// A card or tile that reacts to a click anywhere on it (and to Space or Enter when focused).
// While it has a tap action it is a control for assistive technology too: a button (or the role
// given) named by its accessible name or else by the texts on it, with the press action, in the
// Tab order. A selectable tile or chip says whether it is checked. Tiles with a width-to-height
// ratio keep it as the grid gives them width.
class TapFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TapFrame(QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(m_onTap); }
    void setAspectRatio(double widthToHeight);

    // The role it shows while tappable (a button unless set).
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    // Makes it a checkable control in the given state.
    void setChecked(bool checked);
    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }

    // Runs the tap action as a click does.
    void click();

    bool hasHeightForWidth() const override { return m_ratio > 0; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onTap;
    double m_ratio = 0;
    bool m_pressed = false;
    bool m_checkable = false;
    bool m_checked = false;
    QAccessible::Role m_role = QAccessible::Button;
};
