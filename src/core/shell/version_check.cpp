/*
 * Asks the maker's web server which version of this software is newest, and compares the answer
 * with Program_Version. Check_Version sends Version_Query_Path through an Http_Get. Tcp_Http_Get
 * writes the bytes of Http_Get_Request over a raw TCP socket, gathers the answer under a size
 * limit and a time bound, and cuts the body out with Http_Response_Body. Is_Newer_Version compares
 * the Conv_Version values of both versions, and every failure becomes an empty body and so "not
 * newer".
 */
#include "core/shell/version_check.h"

#include "core/base/text_trim.h"
#include "core/shell/application_state.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>

namespace quillan {

namespace {

// An answer larger than this is not a version text; reading stops there.
constexpr qsizetype Response_Limit = 64 * 1024;

QString Maker_Url_Prefix() {
    return QStringLiteral("http://") + Maker_Host.toString();
}

} // namespace

std::optional<QByteArray> Http_Response_Body(const QByteArray& response, bool complete) {
    // Headers end at the first blank line. A bare "\n\n" is accepted when no CRLF pair is found,
    // and the body starts after the separator's 4 or 2 bytes.
    qsizetype header_end = response.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    if (header_end < 0) {
        header_end = response.indexOf("\n\n");
        separator = 2;
    }
    if (header_end < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = response.first(header_end).split('\n');
    // Lines are split on '\n' and trimmed, which also drops a trailing '\r'. Any status outside
    // 200 to 299, redirects included, gives nothing.
    const QList<QByteArray> status = lines.front().trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    bool number = false;
    const int code = status[1].toInt(&number);
    if (!number || code < 200 || code > 299) {
        return std::nullopt;
    }
    QByteArray body = response.sliced(header_end + separator);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.first(colon).trimmed().toLower() != "content-length") {
            continue;
        }
        bool valid = false;
        const qlonglong length = line.sliced(colon + 1).trimmed().toLongLong(&valid);
        if (!valid || length < 0) {
            return std::nullopt;
        }
        // Example: with "Content-Length: 3" and the body "abcde", the result is "abc". With the
        // body "ab" the result is nothing until more arrives.
        if (body.size() < length) {
            return std::nullopt; // still arriving, or cut short
        }
        body.truncate(static_cast<qsizetype>(length));
        return body;
    }
    // Without Content-Length, the body ends only when the connection does.
    if (!complete) {
        return std::nullopt;
    }
    return body;
}

QString Version_Query_Path() {
    return QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + Product_SW_Code.toString();
}

QUrl Maker_Home_Page_Url() {
    return QUrl(Maker_Url_Prefix() + QStringLiteral("/HOME/default.asp?frompg=") +
                Product_SW_Code.toString());
}

QUrl Maker_Download_Page_Url() {
    return QUrl(Maker_Url_Prefix() + QStringLiteral("/Home/download/download.asp#GW40217"));
}

int Conv_Version(const QString& ver_str) {
    QStringView text = ver_str;
    if (const qsizetype blank = text.indexOf(u' '); blank >= 0) {
        text = text.sliced(blank + 1);
    }
    text = Trim_Blanks_And_Controls(text);
    // Example: "VER. 1.002" leaves "1.002", and the digits at 0, 2, 3 and 4 give 1, 0, 0, 2, so
    // 1002. Program_Version "1.000" gives 1000.
    if (text.size() < 5) {
        return -1;
    }
    int value = 0;
    for (const qsizetype position : {0, 2, 3, 4}) {
        const QChar c = text[position];
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool Is_Newer_Version(const QString& answer) {
    const QString trimmed = Trim_Blanks_And_Controls(answer).toString();
    const QString upper = trimmed.toUpper();
    if (upper.isEmpty() || upper == u"VER. 0.000") {
        return false;
    }
    const int own = Conv_Version(Program_Version.toString());
    const int offered = Conv_Version(trimmed);
    return own != -1 && offered != -1 && offered > own;
}

QByteArray Http_Get_Request(const QString& path) {
    // HTTP/1.0 has the server close the connection after its answer, which lets the reader treat a
    // close as the end of a body without Content-Length.
    return QByteArrayLiteral("GET ") + path.toUtf8() +
           QByteArrayLiteral(" HTTP/1.0\r\n"
                             "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                             "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                             "\r\n");
}

Tcp_Http_Get::Deadline Tcp_Http_Get::Timer_Deadline(int time_bound_ms) {
    return [time_bound_ms](QObject* context, std::function<void()> expire) {
        // The timer is tied to context, so it never fires once the socket is destroyed.
        QTimer::singleShot(time_bound_ms, context, std::move(expire));
    };
}

Tcp_Http_Get::Tcp_Http_Get(QString host, quint16 port, QObject* parent)
    : Tcp_Http_Get(std::move(host), port, Timer_Deadline(Default_Time_Bound_ms), parent) {}

Tcp_Http_Get::Tcp_Http_Get(QString host, quint16 port, Deadline deadline, QObject* parent)
    : QObject(parent), Host_(std::move(host)), Port_(port), Deadline_(std::move(deadline)) {}

void Tcp_Http_Get::Get(const QString& path, std::function<void(const QByteArray& body)> done) {
    auto* socket = new QTcpSocket(this);
    // Plain connection: no proxy, whatever the system or the application sets.
    socket->setProxy(QNetworkProxy::NoProxy);
    struct Request {
        // Shared by every handler of this request, so they all see the same buffer and the same
        // end flag.
        QByteArray Response;
        bool Finished = false;
    };
    auto request = std::make_shared<Request>();
    const QPointer<QTcpSocket> guard(socket);

    // Ends the request once: the answer goes to done from the event loop, the socket goes away.
    const auto finish = [this, request, guard, done = std::move(done)](const QByteArray& body) {
        if (request->Finished) {
            return;
        }
        // The flag matters because the deadline can still fire after the request has ended but
        // before deleteLater has destroyed the socket.
        request->Finished = true;
        if (guard) {
            // Disconnecting before abort keeps the signals that abort emits from reaching these
            // handlers again.
            guard->disconnect(this);
            guard->abort();
            guard->deleteLater();
        }
        // Queued, so done never runs inside Get or inside a socket signal, and it is dropped if
        // this object is destroyed first.
        QMetaObject::invokeMethod(
            this, [done, body] { done(body); }, Qt::QueuedConnection);
    };

    connect(socket, &QTcpSocket::connected, this, [socket, path] { socket->write(Http_Get_Request(path)); });
    connect(socket, &QTcpSocket::readyRead, this, [socket, request, finish] {
        // Reads at most one byte beyond the limit, so Response never grows past Response_Limit + 1
        // and an oversized answer is recognised by its size alone.
        request->Response += socket->read(Response_Limit + 1 - request->Response.size());
        if (request->Response.size() > Response_Limit) {
            finish({});
        } else if (const std::optional<QByteArray> body = Http_Response_Body(request->Response, false)) {
            finish(*body); // Content-Length reached
        }
    });
    // The server has closed the connection: what arrived is the whole answer. Qt reports the close as
    // the error RemoteHostClosedError and then as disconnected; the first of the two ends the request.
    const auto closed = [socket, request, finish] {
        request->Response += socket->read(Response_Limit + 1 - request->Response.size());
        const std::optional<QByteArray> body = request->Response.size() > Response_Limit
                                                   ? std::nullopt
                                                   : Http_Response_Body(request->Response, true);
        finish(body.value_or(QByteArray()));
    };
    connect(socket, &QTcpSocket::disconnected, this, closed);
    // Refused, unreachable, unknown host, reset: every other error ends the request with nothing.
    connect(socket, &QTcpSocket::errorOccurred, this, [finish, closed](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            closed();
        } else {
            finish({});
        }
    });
    // Armed before connecting, so the bound covers the connection attempt as well.
    Deadline_(socket, [finish] { finish({}); });
    socket->connectToHost(Host_, Port_);
}

void Check_Version(Http_Get& http, std::function<void(bool newer)> done) {
    http.Get(Version_Query_Path(), [done = std::move(done)](const QByteArray& body) {
        // The empty body of a failure becomes an empty text, which Is_Newer_Version never takes as
        // newer.
        done(Is_Newer_Version(QString::fromUtf8(body)));
    });
}

} // namespace quillan
