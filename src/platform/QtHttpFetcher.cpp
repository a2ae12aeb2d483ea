// One GET: no cache, the system's proxy settings, redirects only as safe as the start,
// bounded by a stall time-out, an overall deadline and a body limit.
#include "platform/QtHttpFetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

QtHttpFetcher::QtHttpFetcher(HttpLimits limits) : m_limits(limits) {}

QtHttpFetcher::~QtHttpFetcher() = default;

void QtHttpFetcher::cancel()
{
    if (m_running != nullptr) {
        m_cancelled = true;
        m_running->quit();
    }
}

HttpResponse QtHttpFetcher::get(const std::string& address, const std::string& userAgent)
{
    if (m_running != nullptr) {
        return {}; // one request at a time; the wait lets user input through
    }
    if (!m_manager) {
        // On Linux the system configuration is the http_proxy, https_proxy and no_proxy variables.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    QNetworkRequest request(QUrl(QString::fromStdString(address), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(userAgent));
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // The small text needs no compression, and asking for none keeps Qt from unpacking
    // whatever a server sends (a bomb in any encoding a newer Qt can read): the body limit
    // then holds for the bytes we are given.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_manager->get(request), [](QNetworkReply* finished) { finished->deleteLater(); });
    bool stalled = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_limits.stallTimeout);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        stalled = true;
        loop.quit();
    });
    // Progress restarts the stall timer; only the deadline bounds a server that trickles.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(m_limits.deadline);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stalled = true;
        loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         stall.start();
                         if (received > m_limits.maximumBody || total > m_limits.maximumBody) {
                             tooLarge = true;
                             loop.quit();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    m_cancelled = false;
    if (!reply->isFinished()) {
        stall.start();
        deadline.start();
        // User input goes through: the wizard's Abbruch, Escape and close box end the wait.
        m_running = &loop;
        loop.exec();
        m_running = nullptr;
    }
    stall.stop();
    deadline.stop();

    HttpResponse response;
    if (m_cancelled || stalled || tooLarge) {
        reply->abort();
        if (m_cancelled) {
            response.outcome = HttpResponse::Outcome::Cancelled;
        }
        return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 300) {
        response.outcome = HttpResponse::Outcome::HttpError;
        response.status = status.toInt();
        return response;
    }
    if (reply->error() != QNetworkReply::NoError) {
        return response;
    }
    const QByteArray body = reply->readAll();
    response.outcome = HttpResponse::Outcome::Body;
    response.status = status.isValid() ? status.toInt() : 0;
    response.body.assign(body.constData(), static_cast<size_t>(body.size()));
    return response;
}
