#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <deque>

class QNetworkAccessManager;
class QNetworkReply;

// Product thumbnails fetched from their addresses and kept, scaled down, in a bounded cache.
// Views ask for an image while they paint a row, so only rows on screen are fetched; a row that
// asks again after its image arrived gets it from the cache. Images are public files: the
// request carries no access token and no header of ours.
class ProductImageCache : public QObject
{
    Q_OBJECT
public:
    enum class State { Missing, Loading, Ready, Failed };

    // maxImages: how many thumbnails are kept; side: the longest side they are scaled to.
    explicit ProductImageCache(int maxImages = 400, int side = 96, QObject *parent = nullptr);
    ~ProductImageCache() override;

    // The thumbnail when it is here; otherwise starts fetching it (unless it failed before) and
    // gives a null image. An empty address gives a null image and fetches nothing.
    QImage image(const QUrl &url);
    State state(const QUrl &url) const;
    // Keeps an image that is already at hand for the address (scaled like a fetched one).
    void put(const QUrl &url, const QImage &image);

    int cachedCount() const { return m_images.count(); }
    // Nothing fetched or waiting to be: every image asked for so far has arrived or failed.
    bool isIdle() const { return m_inFlight.isEmpty() && m_queue.empty(); }

signals:
    // An image arrived or failed for good; views repaint the rows that show it.
    void imageChanged(const QUrl &url);

private:
    void startNext();
    void finished(QNetworkReply *reply, const QUrl &url);

    QNetworkAccessManager *m_net;
    QCache<QUrl, QImage> m_images;
    QSet<QUrl> m_failed;
    QSet<QUrl> m_inFlight;
    std::deque<QUrl> m_queue; // newest request first: the rows the user looks at now
    int m_side;
    int m_maxConcurrent = 6;
    int m_maxQueued = 64;
};
