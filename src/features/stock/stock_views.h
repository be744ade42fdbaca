#pragma once

#include "features/stock/stock_texts.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <functional>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

class EmptyView;
class QFontMetrics;
class QPainter;

// Texts, colours and small views that the stock summary and the item details share.
namespace stock {

// The colour of the server's stock status text, compared trimmed and in lower case.
QColor statusColor(const QString &status);
// The colour and icon of a movement's type text, the first rule that holds deciding:
// purchase (not a return), sales (not a return), any return, an adjustment, anything else.
QColor txnColor(const QString &type);
QString txnIcon(const QString &type);

// The content of one summary or rate tile.
struct SummaryData
{
    QString label;
    QString value;
    QString icon;
    QColor color;
};

// A tile: a small tinted icon, the label in small grey text and the value in large bold text
// under it, each on one line, cut with an ellipsis only where the tile is given less room than it
// asks for (sizeHint). Its object and accessible name are the label;
// the value, which changes, is its accessible description.
class SummaryTile : public QFrame
{
    Q_OBJECT
public:
    explicit SummaryTile(const SummaryData &data, QWidget *parent = nullptr);

    void setData(const SummaryData &data);
    const SummaryData &data() const { return m_data; }
    QString label() const { return m_data.label; }
    QString value() const { return m_data.value; }
    QColor accent() const { return m_data.color; }

    // As wide as label and value need, at least 128 pixels: the figures stand whole.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {128, 64}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    SummaryData m_data;
};

// The status text in a rounded badge of its colour.
class StatusBadge : public QLabel
{
    Q_OBJECT
public:
    explicit StatusBadge(QWidget *parent = nullptr);
    void setStatus(const QString &status);
};

// The loading view: a card with a ring and "Loading stock data...", then five grey placeholder
// cards.
class StockLoader : public QWidget
{
    Q_OBJECT
public:
    explicit StockLoader(QWidget *parent = nullptr);
};

// One placeholder card of the loading view.
class SkeletonCard : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonCard(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {320, 98}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// The empty card: an inventory icon above the message.
EmptyView *emptyStock(const QString &message, QWidget *parent = nullptr);

// Paints text in at most maxLines lines inside rect, the last one cut with an ellipsis; returns
// the height used. Rows of the stock lists draw their titles with it.
int paintLines(QPainter *painter, const QRect &rect, const QString &text, int maxLines, int flags = Qt::AlignLeft);
// How many lines (1..maxLines) the text needs at this width in the painter's font metrics.
int linesNeeded(const QFontMetrics &metrics, const QString &text, int width, int maxLines);

// A build step of an export, run inside a task of its own: an exception it raises reaches the
// exporter (which shows it), and what it captured lives in that task, not in a closure.
std::function<QCoro::Task<QByteArray>()> building(std::function<QByteArray()> make);

// A rounded card on the surface colour with a faint shadow, as the list rows are drawn.
void paintCard(QPainter *painter, const QRect &rect, bool hovered);

} // namespace stock
