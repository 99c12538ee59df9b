// The tips request against a real local server: a good list, a reply over
// the cap, a server that never answers, undecodable bytes, a redirect to a
// plain address; and no request at all without an https address.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "app/tips_fetch.h"
#include "model/link_settings.h"
#include "model/online_tips.h"
#include "model/recent_lists.h"
#include "model/settings.h"
#include "uitext/tips_texts.h"

namespace sonorel {
namespace {

// Answers every connection with `reply` (nothing at all when empty), and
// counts connections.
class LocalServer {
public:
    // The constructor listens on the loopback address with no port given, so the system picks a
    // free one and url() reads it back through serverPort(). The connection is counted before the
    // empty-reply check, so a server that never answers still records that a request reached it.
    explicit LocalServer(QByteArray reply) : reply_(std::move(reply))
    {
        server_.listen(QHostAddress::LocalHost);
        // One newConnection signal can stand for several waiting clients, so the handler drains
        // nextPendingConnection() until it returns null.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                if (reply_.isEmpty())
                    continue;  // never answers
                // The reply goes out only after the client has sent its request; readAll() throws
                // the request away, and disconnectFromHost() closes the socket once the written
                // bytes have gone out.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, this] {
                    s->readAll();
                    s->write(reply_);
                    s->disconnectFromHost();
                });
            }
        });
    }
    // The address is plain http, which is why fetch() turns requireHttps off.
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/tips.txt").arg(server_.serverPort())); }
    int connections = 0;

private:
    QTcpServer server_;
    QByteArray reply_;
};

// Builds a complete HTTP/1.1 answer whose Content-Length is the body's byte count; for the body
// "a;" the header reads Content-Length: 2.
QByteArray httpReply(const QByteArray& body, const QByteArray& type = "text/plain")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// finished stays false when start() refused or the callback did not run within the wait; text is
// empty when the fetch ended without usable tips.
struct Outcome {
    bool finished = false;
    std::optional<std::string> text;
};

// The callback captures the local Outcome by reference and the TipsFetch lives on this stack
// frame, so the event loop is pumped here in 20 ms slices until the callback runs or waitMs
// passes.
Outcome fetch(const QUrl& url, TipsFetchOptions options, int waitMs = 3000)
{
    Outcome o;
    TipsFetch f;
    options.requireHttps = false;
    // A refused start returns at once with finished still false.
    if (!f.start(url, [&](std::optional<std::string> t) {
            o.finished = true;
            o.text = std::move(t);
        }, options))
        return o;
    QElapsedTimer clock;
    clock.start();
    while (!o.finished && clock.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return o;
}

TEST(TipsFetch, AThreeEntryListIsDecodedAndStored)
{
    FillTips();
    LocalServer server(httpReply("\xbb\xb6\xd3\xad;\xb5\xda\xb6\xfe;third;"));
    // ApplyOnlineTips must count 3 for this body, whose three entries each end with ';'; the
    // entries replace tips 0 to 2 and tip 3 stays built in.
    Outcome o = fetch(server.url(), {});
    ASSERT_TRUE(o.finished);
    ASSERT_TRUE(o.text);
    EXPECT_EQ(ApplyOnlineTips(*o.text), 3);
    EXPECT_EQ(tipsTable().tips[0], "欢迎");
    EXPECT_EQ(tipsTable().tips[1], "第二");
    EXPECT_EQ(tipsTable().tips[3], builtInTips()[3]);
    EXPECT_TRUE(settings().isOne(S::onlineTipsPresent));
}

TEST(TipsFetch, UnusableRepliesGiveNothing)
{
    struct Case {
        const char* what;
        QByteArray reply;
    };
    const Case cases[] = {
        {"over the cap", httpReply(QByteArray(70 * 1024, 'a'))},
        {"undecodable", httpReply("\xff\xfe\xff;")},
        {"undecodable as the UTF-8 it claims", httpReply("\xbb\xb6;", "text/plain; charset=utf-8")},
        {"redirect to a plain address", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalServer server(c.reply);
        // Each case gets its own server. finished with no text means the fetch ran to its end and
        // handed back nothing.
        Outcome o = fetch(server.url(), {});
        EXPECT_TRUE(o.finished);
        EXPECT_FALSE(o.text);
    }
}

TEST(TipsFetch, AServerThatNeverAnswersLeavesTheWindowWorkingAndTheBuiltInTips)
{
    FillTips();
    LocalServer server("");
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    // The 400 ms timeout is well inside the 3000 ms wait, so finishing here comes from TipsFetch's
    // own timeout. The 50 ms single-shot can only fire if the event loop keeps turning while the
    // request waits.
    Outcome o = fetch(server.url(), {.timeoutMs = 400}, 3000);
    EXPECT_TRUE(ticked) << "the event loop ran on while the request waited";
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(o.finished);
    EXPECT_FALSE(o.text);
    EXPECT_EQ(tipsTable().tips[0], builtInTips()[0]);
}

TEST(TipsFetch, NoHttpsAddressMakesNoRequest)
{
    LocalServer server(httpReply("a;"));
    // The options passed to start() keep their default here, unlike in fetch(), so the plain http
    // test address must also be refused.
    for (const char* address : {"", "http://127.0.0.1/tips.txt", "garbage"}) {
        linkSettings() = LinkSettings{};
        linkSettings().tipsAddress = address;
        QObject owner;
        StartTipsFetch(&owner);
        EXPECT_TRUE(owner.findChildren<TipsFetch*>().isEmpty()) << address;
        TipsFetch f;
        EXPECT_FALSE(f.start(server.url(), [](std::optional<std::string>) {})) << "plain http is refused";
    }
    // Lets any connection that was opened reach the server before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections, 0);
}

}  // namespace
}  // namespace sonorel
