#pragma once

#include <QPointer>
#include <QPushButton>

class ProgressRing;

// A push button that can show a progress ring while the action it started runs. While busy it
// is disabled and the ring takes the place of its icon (and of its text, unless a busy text is
// given). Its accessible name stays the label it was made with; while busy its description says
// so. "&" in the label shows as written.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, const QString &iconName = {}, QWidget *parent = nullptr);

    void setBusy(bool busy, const QString &busyText = {});
    // Busy with the ring in the icon's place and the label kept beside it, so that the button
    // still says what runs.
    void setBusyKeepingLabel(bool busy) { setBusy(busy, m_label); }
    bool isBusy() const { return m_busy; }
    // Changes the label (and the accessible name with it).
    void setLabel(const QString &text);
    void setIconName(const QString &iconName, const QColor &color);
    void setRingColor(const QColor &color);
    ProgressRing *ring() const { return m_ring; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRing();

    QString m_label;
    QString m_idleDescription;
    QIcon m_icon;
    bool m_busy = false;
    bool m_enabledBefore = true;
    // Disabled while busy, the button hands its focus on; it takes it back when the work ends,
    // unless the user has moved on since.
    QPointer<QWidget> m_focusHandedTo;
    bool m_hadFocus = false;
    ProgressRing *m_ring;
};
