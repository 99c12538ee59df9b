#pragma once
// The one request for the tips list, made after start-up when the user set
// a tips address: asynchronous on the interface thread's event loop, at most
// 10 s, at most 64 KiB, redirects only to https. The reply is decoded (see
// DecodeTipsReply) and changes tip texts only; a failure changes nothing and
// says nothing. Start-up and the window never wait for it.

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace sonorel {

struct TipsFetchOptions {
    int timeoutMs = 10000;
    qint64 maxBytes = 64 * 1024;
    // Off only where a test serves the list from a local plain-http server.
    bool requireHttps = true;
};

class TipsFetch : public QObject {
public:
    explicit TipsFetch(QObject* parent = nullptr);
    ~TipsFetch() override;

    // Starts the request; `done` gets the decoded text, or nothing on any
    // failure. False (and no request) for an address that does not count.
    bool start(const QUrl& url, std::function<void(std::optional<std::string>)> done,
               TipsFetchOptions options = {});
    bool busy() const { return reply_ != nullptr; }

private:
    void finish(std::optional<std::string> text);

    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    std::function<void(std::optional<std::string>)> done_;
};

// Fetches the tips list of linkSettings().tipsAddress into the tips table,
// once; nothing when no address is set.
void StartTipsFetch(QObject* owner);

}  // namespace sonorel
