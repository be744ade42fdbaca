#pragma once

#include "core/theme/tone.h"

#include <QAbstractButton>
#include <QFrame>
#include <QString>

class AppBar;
class QLabel;
class QVBoxLayout;

// The pieces every settings page of the POS settings hub is made of.

// A white, flat page bar: a grey back arrow that closes the page, then the icon in the tone
// followed by the title in dark bold.
AppBar *settingsAppBar(const QString &title, const QString &icon, Tone tone, QWidget *parent);

// A white card with a thin light-grey border and rounded corners: a heading row with the title in
// small bold grey capitals and an optional control at its right end, the content beneath.
class SettingsCard : public QFrame
{
    Q_OBJECT
public:
    SettingsCard(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // Puts a control at the right end of the heading row (replacing the one there).
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }
    // The content column under the heading.
    QVBoxLayout *content() const { return m_content; }

private:
    QString m_title;
    QWidget *m_trailing = nullptr;
    class QHBoxLayout *m_heading;
    QVBoxLayout *m_content;
};

// An on/off switch in a tone's colour. Its accessible name is the setting it switches.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(Tone tone, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
};

// A row with a square icon tile (in the tone on its wash when on, grey when off), the title, an
// optional grey subtitle and a switch at the right. A click on the switch or anywhere on the row
// asks for the opposite state through changeRequested; the owner decides and calls setOn.
class SettingsSwitchRow : public QFrame
{
    Q_OBJECT
public:
    SettingsSwitchRow(const QString &icon, const QString &title, const QString &subtitle, Tone tone,
                      QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QString title() const { return m_titleText; }
    ToggleSwitch *toggle() const { return m_switch; }
    // The field rows: the title dark and semi-bold when on, grey and regular when off.
    void setDimsTitleWhenOff(bool dims);

signals:
    void changeRequested(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();

    QString m_icon;
    QString m_titleText;
    Tone m_tone;
    bool m_dimsTitle = false;
    QLabel *m_tile;
    QLabel *m_title;
    ToggleSwitch *m_switch;
};

// An info icon in the tone with small text in the tone's hue, in a box washed in it (a note under a
// card).
QFrame *settingsNote(const QString &text, Tone tone, QWidget *parent);
