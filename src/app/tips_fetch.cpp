/*
 * Makes one asynchronous GET for the tips list and hands the decoded text, or nothing, to a
 * callback at most once. start checks the address, sets up the request and connects handlers for
 * redirects, size, completion and timeout. Each of these handlers ends in finish, which drops
 * reply_, stops the reply and calls the stored callback. StartTipsFetch creates a fetch owned by
 * the caller and deletes it after the callback, or at once when start refuses.
 */
#include "app/tips_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "model/link_settings.h"
#include "model/online_tips.h"

namespace sonorel {

TipsFetch::TipsFetch(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

TipsFetch::~TipsFetch()
{
    // Disconnecting first keeps the abort's signals away from the handlers of an object being
    // destroyed; the callback is not called.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

bool TipsFetch::start(const QUrl& url, std::function<void(std::optional<std::string>)> done, TipsFetchOptions options)
{
    if (reply_ || !url.isValid() || url.host().isEmpty())
        return false;
    if (options.requireHttps ? url.scheme() != "https" : (url.scheme() != "https" && url.scheme() != "http"))
        return false;
    done_ = std::move(done);
    QNetworkRequest request(url);
    // Under this policy a redirect waits for redirectAllowed, which the redirected handler emits
    // only for https targets.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(options.timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Sonorel");
    reply_ = manager_->get(request);
    QNetworkReply* reply = reply_;
    const qint64 maxBytes = options.maxBytes;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
        // Only to https: a reply is never taken from a plain connection after a redirect.
        if (to.scheme() == "https")
            emit reply->redirectAllowed();
        else
            finish(std::nullopt);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            finish(std::nullopt);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, maxBytes] {
        // Ignores a reply that is no longer the current one.
        if (reply != reply_)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            finish(std::nullopt);
            return;
        }
        // Reading one byte past the limit tells an over-long body apart: with maxBytes 65536,
        // reading 65537 bytes fails.
        const QByteArray bytes = reply->read(maxBytes + 1);
        if (bytes.size() > maxBytes || !reply->atEnd()) {
            finish(std::nullopt);
            return;
        }
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        // Only a utf-8 charset named in Content-Type, quoted or not, sets the flag DecodeTipsReply
        // receives.
        const bool utf8 = type.contains("charset=utf-8") || type.contains("charset=\"utf-8\"");
        finish(DecodeTipsReply(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), utf8));
    });
    // Whatever the server does, the request ends within the time allowed.
    QTimer::singleShot(options.timeoutMs, this, [this, reply] {
        // After finish reply_ is null, so a timer that outlives its request does nothing; with
        // this object as context, the timer is also dropped when the fetch is destroyed.
        if (reply == reply_)
            finish(std::nullopt);
    });
    return true;
}

void TipsFetch::finish(std::optional<std::string> text)
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    // Cleared first so any later finish, timer or handler for this reply returns early.
    reply_ = nullptr;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    // Moving the callback out leaves done_ empty, so it runs at most once, and the callback may
    // schedule this fetch's deletion.
    if (auto done = std::move(done_))
        done(std::move(text));
}

void StartTipsFetch(QObject* owner)
{
    const std::string& address = linkSettings().tipsAddress;
    if (!IsHttpsAddress(address))
        return;
    auto* fetch = new TipsFetch(owner);
    const bool started = fetch->start(QUrl(QString::fromStdString(address)), [fetch](std::optional<std::string> text) {
        if (text)
            ApplyOnlineTips(*text);
        fetch->deleteLater();
    });
    // The callback is never called when start refuses, so the fetch is deleted here.
    if (!started)
        fetch->deleteLater();
}

}  // namespace sonorel
