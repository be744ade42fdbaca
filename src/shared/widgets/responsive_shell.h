#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

// Centres a form in the space it is given, in a box at most maxWidth wide, with padding around
// the form inside the box. On a narrower window the box takes the whole width and keeps the padding.
class ResponsiveCenter : public QWidget
{
public:
    static constexpr qreal defaultMaxWidth = 400.0;
    static QMargins defaultPadding() { return QMargins(28, 36, 28, 36); }

    explicit ResponsiveCenter(QWidget *child, qreal maxWidth = defaultMaxWidth, QMargins padding = defaultPadding(),
                              QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    qreal maxWidth() const { return m_maxWidth; }
    QMargins padding() const { return m_padding; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int childHeightFor(int innerWidth) const;
    void placeChild();

    QPointer<QWidget> m_child;
    qreal m_maxWidth;
    QMargins m_padding;
};
