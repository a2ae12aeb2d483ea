// One GET: no cache, the system's proxy settings, redirects only as safe as the start,
// bounded by a stall time-out and a body limit.
#include "platform/QtHttpFetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

QtHttpFetcher::QtHttpFetcher(std::chrono::milliseconds stallTimeout, int64_t maximumBody)
    : m_stallTimeout(stallTimeout), m_maximumBody(maximumBody)
{}

QtHttpFetcher::~QtHttpFetcher() = default;

HttpResponse QtHttpFetcher::get(const std::string& address, const std::string& userAgent)
{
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
    stall.setInterval(m_stallTimeout);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        stalled = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         stall.start();
                         if (received > m_maximumBody || total > m_maximumBody) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start();
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    stall.stop();

    HttpResponse response;
    if (stalled || tooLarge) {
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
