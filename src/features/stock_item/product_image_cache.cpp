/*
 * Fetches product thumbnails over the network and keeps them, scaled down, in a cache bounded by
 * count. image() answers from the cache or puts the address at the front of a short queue,
 * dropping the oldest waiting requests. startNext() keeps up to the concurrency limit of requests
 * running. finished() decodes each reply, records a failure or stores the image, emits
 * imageChanged and starts the next request. The cache, the failure set, the in-flight set and the
 * queue together decide state(), and a failed address is not fetched again unless put() supplies
 * its image.
 */
#include "features/stock_item/product_image_cache.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {
// A product picture larger than this is not a thumbnail worth decoding.
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
} // namespace

// A maxImages below 1 is raised to 1. Each image is inserted with cost 1, so the cache limit is a
// count of images.
ProductImageCache::ProductImageCache(int maxImages, int side, QObject *parent)
    : QObject(parent),
      m_net(new QNetworkAccessManager(this)),
      m_images(std::max(1, maxImages)),
      m_side(side)
{}

ProductImageCache::~ProductImageCache() = default;

QImage ProductImageCache::image(const QUrl &url)
{
    if (url.isEmpty())
        return {};
    if (const QImage *cached = m_images.object(url))
        return *cached;
    if (m_failed.contains(url) || m_inFlight.contains(url))
        return {};
    // Asking again for an address that is still queued moves it to the front instead of queuing it
    // twice.
    const auto queued = std::find(m_queue.begin(), m_queue.end(), url);
    if (queued != m_queue.end())
        m_queue.erase(queued);
    m_queue.push_front(url);
    // Rows that scrolled away long ago are not worth fetching any more.
    while (int(m_queue.size()) > m_maxQueued)
        m_queue.pop_back();
    startNext();
    return {};
}

ProductImageCache::State ProductImageCache::state(const QUrl &url) const
{
    if (m_images.contains(url))
        return State::Ready;
    if (m_failed.contains(url))
        return State::Failed;
    if (m_inFlight.contains(url) || std::find(m_queue.begin(), m_queue.end(), url) != m_queue.end())
        return State::Loading;
    return State::Missing;
}

void ProductImageCache::put(const QUrl &url, const QImage &image)
{
    if (url.isEmpty() || image.isNull())
        return;
    // A picture within the side is kept as it is. A larger one is shrunk to fit a side-by-side
    // square, keeping its shape: 300x150 with side 96 becomes 96x48.
    const QImage scaled = image.width() > m_side || image.height() > m_side
        ? image.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    // A supplied image clears an earlier failure, so state() reports Ready instead of Failed.
    m_failed.remove(url);
    m_images.insert(url, new QImage(scaled), 1);
}

void ProductImageCache::startNext()
{
    while (int(m_inFlight.size()) < m_maxConcurrent && !m_queue.empty()) {
        const QUrl url = m_queue.front();
        m_queue.pop_front();
        QNetworkRequest request(url);
        // A transfer that stalls for 20 seconds is aborted and ends as a failure.
        request.setTransferTimeout(20000);
        QNetworkReply *reply = m_net->get(request);
        m_inFlight.insert(url);
        // A picture that announces more bytes than a thumbnail needs is dropped before it arrives.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > kMaxImageBytes || total > kMaxImageBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finished(reply, url); });
    }
}

void ProductImageCache::finished(QNetworkReply *reply, const QUrl &url)
{
    // The reply is still emitting finished here, so it is deleted later rather than at once.
    reply->deleteLater();
    m_inFlight.remove(url);
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        QByteArray bytes = reply->readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Decoding at thumbnail size keeps a large photo from taking its full size in memory.
        const QSize full = reader.size();
        // Decoding stops at twice the side so that the smooth scale below has pixels to average. A
        // 4000x3000 photo with side 96 decodes at 192x144 and is kept at 96x72.
        if (full.isValid() && (full.width() > m_side * 2 || full.height() > m_side * 2))
            reader.setScaledSize(full.scaled(m_side * 2, m_side * 2, Qt::KeepAspectRatio));
        image = reader.read();
        if (!image.isNull() && (image.width() > m_side || image.height() > m_side))
            image = image.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // An aborted, erroneous or undecodable reply leaves the image null, and the address is marked
    // failed for good.
    if (image.isNull())
        m_failed.insert(url);
    else
        m_images.insert(url, new QImage(image), 1);
    // The signal is emitted for failures too, so views repaint the row either way.
    emit imageChanged(url);
    // Each finished reply frees a slot, so the next queued address starts here.
    startNext();
}
