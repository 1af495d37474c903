#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace quillan {

// The maker's web server: the version query, the download page, the home page and the address the
// windows show all name this one host. It is a reserved name, so no query ever reaches a stranger.
inline constexpr QStringView Maker_Host = u"www.velmora.example";
inline constexpr quint16 Maker_Http_Port = 80;

// The version of this program, as the about box shows it and the version check compares it.
inline constexpr QStringView Program_Version = u"1.000";

// The periodic check: the first one a minute after it is switched on, then every two hours. Switched off
// and on again, it keeps the wait it had: a minute until a check has run, two hours after.
inline constexpr int First_Version_Check_ms = 60'000;
inline constexpr int Next_Version_Check_ms = 7'200'000;
constexpr int Version_Check_Wait_ms(bool a_check_has_run) {
    return a_check_has_run ? Next_Version_Check_ms : First_Version_Check_ms;
}

// The resource that answers with the newest version of this software, "VER. 1.002" for instance.
QString Version_Query_Path();
// http://<maker>/HOME/default.asp?frompg=KR40217
QUrl Maker_Home_Page_Url();
// http://<maker>/Home/download/download.asp#GW40217
QUrl Maker_Download_Page_Url();

// Value of a version text: the text after its first blank (the whole text without one), trimmed; its
// characters 1, 3, 4 and 5 read as a whole number (the second, the decimal point, is skipped untested).
// -1 when the text is shorter than five characters or those four are not a number.
int Conv_Version(const QString& ver_str);

// Whether the server's answer names a version newer than this program's. An empty answer, "VER. 0.000"
// (in any letter case) or an answer that is not a version text is never newer.
bool Is_Newer_Version(const QString& answer);

// The bytes of an HTTP/1.0 GET of path: the request line, Accept and User-Agent, the empty line. No
// cookie, no proxy.
QByteArray Http_Get_Request(const QString& path);

// The body of a complete HTTP response with a 2xx status; nothing for anything else, and nothing yet
// while a body announced by Content-Length is still short. complete tells whether the connection has
// ended, so that a body without Content-Length is whole.
std::optional<QByteArray> Http_Response_Body(const QByteArray& response, bool complete);

// One HTTP GET. done is called exactly once, later from the event loop, with the response body, or with
// an empty body after any failure: no connection, an error status, a redirect (never followed), a
// response cut short, or no complete answer within the time bound.
class Http_Get {
public:
    virtual ~Http_Get() = default;
    virtual void Get(const QString& path, std::function<void(const QByteArray& body)> done) = 0;
};

// Http_Get written on a QTcpSocket, so that the request is exactly the bytes of Http_Get_Request.
// Nothing blocks: the answer arrives through the event loop. A request that is still running when this
// object is destroyed ends without calling its done.
class Tcp_Http_Get final : public QObject, public Http_Get {
public:
    // Connecting, sending and reading together take at most this long.
    static constexpr int Default_Time_Bound_ms = 10'000;

    // Arms the time bound of one request: calls expire once the bound has passed, unless context is
    // destroyed first. Tests put a clock of their own in its place.
    using Deadline = std::function<void(QObject* context, std::function<void()> expire)>;
    static Deadline Timer_Deadline(int time_bound_ms);

    Tcp_Http_Get(QString host, quint16 port, QObject* parent = nullptr);
    Tcp_Http_Get(QString host, quint16 port, Deadline deadline, QObject* parent = nullptr);

    void Get(const QString& path, std::function<void(const QByteArray& body)> done) override;

private:
    QString Host_;
    quint16 Port_;
    Deadline Deadline_;
};

// Check_Version: asks the server behind http for the newest version and tells done whether it is newer
// than this program. Failures count as "no newer version" and are not reported.
void Check_Version(Http_Get& http, std::function<void(bool newer)> done);

} // namespace quillan
