/*
 * Drives a libmosquitto client from the Qt event loop instead of a library thread. Prepare builds
 * the client once from the images' connect options, and Connect opens the TCP connection.
 * Watch_Socket hands the socket to two notifiers that call the library's read and write steps,
 * while a 100 ms housekeeping timer runs the keep-alive work. Every failure goes through Lost,
 * which drops the notifiers and arms a single-shot retry that calls Connect again. The library's
 * callbacks find the object through the userdata given to mosquitto_new, so Prepare comes first,
 * and Disconnect sets Stopping_, which ends the retries.
 */
#include "mqtt_link.h"

#include "core/base/file_write.h"
#include "core/base/project_error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <mosquitto.h>

#include <cstring>
#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace quillan::twin {

namespace {

// Wait between a failed or lost connection and the next attempt; Lost reports it in whole seconds,
// so 2000 shows as "2 s".
constexpr int Retry_Ms = 2000;
constexpr int Send_Buffer_Bytes = 16 * 1024;
// Period of the timer that runs mosquitto_loop_misc and, under TLS, an extra read.
constexpr int Housekeeping_Ms = 100;
// libmosquitto takes keep-alive intervals from 5 s; 0 (no keep-alive) becomes its longest interval.
constexpr int Min_Keep_Alive = 5;
// Largest value the 16-bit keep-alive field holds; Prepare uses it when the images give 0.
constexpr int Max_Keep_Alive = 65535;

// Initialises libmosquitto once per process: the function-local static in the constructor builds
// it with the first Mqtt_Link, and the cleanup runs at program exit.
struct Library {
    Library() { mosquitto_lib_init(); }
    ~Library() { mosquitto_lib_cleanup(); }
};

// MOSQ_ERR_ERRNO means the library left the cause in errno, so the system's message is used
// instead of the library's generic text.
QString Error_Text(int rc) {
    if (rc == MOSQ_ERR_ERRNO) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

// Only arms the timers; no client exists until Prepare. Config_ is a reference, so the
// configuration must outlive the link.
Mqtt_Link::Mqtt_Link(const Twin_Config& config, QString host, int port)
    : Config_(config), Host_(std::move(host)), Port_(port) {
    static Library library;
    Housekeeping_.setInterval(Housekeeping_Ms);
    // Runs only while the TCP connection is open. Tcp_Open_ is tested again before the keep-alive
    // step because the read can fail, reach Lost and close it.
    QObject::connect(&Housekeeping_, &QTimer::timeout, &Housekeeping_, [this] {
        if (!Tcp_Open_) {
            return;
        }
        if (Config_.TLS) {
            // TLS can hold decrypted bytes that the socket no longer signals.
            Check(mosquitto_loop_read(Client_, 1), "read");
        }
        if (Tcp_Open_) {
            Check(mosquitto_loop_misc(Client_), "keep-alive");
        }
        Update_Write();
    });
    // Single-shot, so each Lost schedules one attempt; a failed Connect calls Lost, which starts
    // it again.
    Retry_.setSingleShot(true);
    QObject::connect(&Retry_, &QTimer::timeout, &Retry_, [this] { Connect(); });
}

// The notifiers go before the client, so that none still watches the socket mosquitto_destroy
// closes.
Mqtt_Link::~Mqtt_Link() {
    Read_.reset();
    Write_.reset();
    if (Client_) {
        mosquitto_destroy(Client_);
    }
}

QString Mqtt_Link::Prepare() {
    const QByteArray id = Config_.Client_ID.toUtf8();
    // Example: an empty Client_ID with Clean_Session false returns here, before any client is
    // made.
    if (id.isEmpty() && !Config_.Clean_Session) {
        return QStringLiteral(
            "the images hold no client identifier and no clean session; a broker accepts an "
            "empty identifier only with a clean session");
    }
    // A null id lets libmosquitto generate one; this link becomes the userdata every callback
    // receives.
    Client_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), Config_.Clean_Session, this);
    if (!Client_) {
        return QStringLiteral("cannot create the MQTT client: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    mosquitto_int_option(Client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(Client_, &Mqtt_Link::Connect_Callback);
    mosquitto_disconnect_callback_set(Client_, &Mqtt_Link::Disconnect_Callback);
    mosquitto_message_callback_set(Client_, &Mqtt_Link::Message_Callback);

    // Worked values: 0 becomes 65535, 3 becomes 5, 60 stays 60. The report below is made only when
    // the value changed.
    Keep_Alive_ =
        Config_.Keep_Alive == 0 ? Max_Keep_Alive : std::max<int>(Config_.Keep_Alive, Min_Keep_Alive);
    if (Keep_Alive_ != Config_.Keep_Alive && Report) {
        Report(QStringLiteral("keep-alive %1 s taken as %2 s (the MQTT library's range starts at %3 s)")
                   .arg(Config_.Keep_Alive)
                   .arg(Keep_Alive_)
                   .arg(Min_Keep_Alive));
    }
    if (Config_.Will) {
        const int rc = mosquitto_will_set(
            Client_, Config_.Will_Topic.constData(), static_cast<int>(Config_.Will_Message.size()),
            Config_.Will_Message.constData(), Config_.Will_QoS, Config_.Will_Retained);
        if (rc != MOSQ_ERR_SUCCESS) {
            return QStringLiteral("the will (topic \"%1\", QoS %2) is refused: %3")
                .arg(QString::fromUtf8(Config_.Will_Topic))
                .arg(Config_.Will_QoS)
                .arg(Error_Text(rc));
        }
    }
    // Credentials are sent only with a username; an empty password goes as null, so none is sent.
    if (!Config_.Username.isEmpty()) {
        const QByteArray user = Config_.Username.toUtf8();
        const QByteArray password = Config_.Password.toUtf8();
        mosquitto_username_pw_set(Client_, user.constData(),
                                  Config_.Password.isEmpty() ? nullptr : password.constData());
    }
    if (Config_.TLS) {
        if (!Tls_Files_.isValid()) {
            return QStringLiteral("cannot make a folder for the TLS files: %1").arg(Tls_Files_.errorString());
        }
        // libmosquitto reads certificates and keys from files: the images' texts go into a private folder
        // that lives as long as the twin.
        const auto file = [this](const char* name, const QByteArray& text) -> QByteArray {
            if (text.isEmpty()) {
                return {};
            }
            const QString path = Tls_Files_.filePath(QLatin1StringView(name));
            Write_File(path, text);
            return QFile::encodeName(path);
        };
        QByteArray ca;
        QByteArray cert;
        QByteArray key;
        try {
            ca = file("server_ca.pem", Config_.TLS_Server_Cert);
            if (Config_.TLS_Client_Authentication) {
                cert = file("client_cert.pem", Config_.TLS_Client_Cert);
                key = file("client_key.pem", Config_.TLS_Client_Key);
            }
        } catch (const Project_Error& error) {
            return error.Message();
        }
        if (Config_.TLS_Server_Authentication && ca.isEmpty()) {
            return QStringLiteral(
                "TLS server authentication is on, but the images hold no server certificate");
        }
        if (Config_.TLS_Client_Authentication && (cert.isEmpty() || key.isEmpty())) {
            return QStringLiteral(
                "TLS client authentication is on, but the images lack the client certificate or key");
        }
        // The library wants trusted certificates even when it is not to check the broker's; any certificate
        // at hand serves, since nothing is verified then.
        const QByteArray trusted = !ca.isEmpty() ? ca : cert;
        int rc = MOSQ_ERR_SUCCESS;
        if (!trusted.isEmpty()) {
            rc = mosquitto_tls_set(
                Client_, trusted.constData(), nullptr, cert.isEmpty() ? nullptr : cert.constData(),
                key.isEmpty() ? nullptr : key.constData(), &Mqtt_Link::Key_Password_Callback);
        } else {
            // With no certificate at all, the operating system's trusted store serves as the CA
            // set.
            rc = mosquitto_int_option(Client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        }
        if (rc == MOSQ_ERR_SUCCESS) {
            // Peer verification is asked for only when server authentication is on; without it the
            // host-name check is switched off as well.
            rc = mosquitto_tls_opts_set(Client_, Config_.TLS_Server_Authentication ? 1 : 0, nullptr, nullptr);
        }
        if (rc == MOSQ_ERR_SUCCESS && !Config_.TLS_Server_Authentication) {
            rc = mosquitto_tls_insecure_set(Client_, true);
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            return QStringLiteral("the TLS settings are refused: %1").arg(Error_Text(rc));
        }
    }
    return {};
}

// Copies the images' key passphrase into the library's buffer, cut to size - 1 bytes so the
// closing NUL fits, and returns its length. Example: size 1024 and a 10-byte passphrase copy 10
// bytes, set buffer[10] to 0 and return 10. The link is reached through mosquitto_userdata of the
// client passed in.
int Mqtt_Link::Key_Password_Callback(char* buffer, int size, int, void* userdata) {
    auto* self = static_cast<Mqtt_Link*>(mosquitto_userdata(static_cast<mosquitto*>(userdata)));
    const QByteArray& pass = self->Config_.TLS_Client_Key_Pass;
    const int length = std::min<int>(size - 1, static_cast<int>(pass.size()));
    std::memcpy(buffer, pass.constData(), static_cast<std::size_t>(std::max(length, 0)));
    buffer[std::max(length, 0)] = '\0';
    return std::max(length, 0);
}

// The guard keeps a late retry from opening a second socket. The first attempt uses
// mosquitto_connect with host, port and keep-alive; later ones use mosquitto_reconnect with the
// same settings. Success here only means TCP is up: Connected_ waits for the broker's answer in
// Connect_Callback.
void Mqtt_Link::Connect() {
    if (Stopping_ || Tcp_Open_) {
        return;
    }
    const QByteArray host = Host_.toUtf8();
    const int rc = Ever_Connected_ ? mosquitto_reconnect(Client_)
                                   : mosquitto_connect(Client_, host.constData(), Port_, Keep_Alive_);
    if (rc != MOSQ_ERR_SUCCESS) {
        Lost(QStringLiteral("cannot connect to %1 port %2: %3").arg(Host_).arg(Port_).arg(Error_Text(rc)));
        return;
    }
    Ever_Connected_ = true;
    Tcp_Open_ = true;
    Watch_Socket();
}

void Mqtt_Link::Watch_Socket() {
    const int socket = mosquitto_socket(Client_);
    // A small send buffer: publishes wait in the client (see Backlog) rather than for seconds in the
    // system's buffer, where nothing can tell how stale they are.
    const int send_buffer = Send_Buffer_Bytes;
#ifdef Q_OS_WIN
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_SNDBUF,
               reinterpret_cast<const char*>(&send_buffer), sizeof send_buffer);
#else
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
#endif
    // Read stays on for the whole connection; Write is enabled by Update_Write only while the
    // library holds queued bytes, since a writable socket would otherwise fire without pause.
    Read_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    Write_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    // Each read or write step is followed by Update_Write, because a read can queue a reply and a
    // write can empty the queue.
    QObject::connect(Read_.get(), &QSocketNotifier::activated, Read_.get(), [this] {
        Check(mosquitto_loop_read(Client_, 1), "read");
        Update_Write();
    });
    QObject::connect(Write_.get(), &QSocketNotifier::activated, Write_.get(), [this] {
        Check(mosquitto_loop_write(Client_, 1), "write");
        Update_Write();
    });
    Update_Write();
    Housekeeping_.start();
}

// True while the library holds unsent bytes on an open connection; a caller that pauses on it
// resumes once the write notifier has drained them.
bool Mqtt_Link::Backlog() const {
    return Tcp_Open_ && mosquitto_want_write(Client_);
}

void Mqtt_Link::Drop_Socket() {
    // Notifiers go before the socket they watch is closed or reused.
    // Later, not now: this may run inside a notifier's own signal.
    for (auto* notifier : {Read_.release(), Write_.release()}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    Housekeeping_.stop();
}

void Mqtt_Link::Update_Write() {
    if (Write_) {
        Write_->setEnabled(Tcp_Open_ && mosquitto_want_write(Client_));
    }
}

// Errors that arrive after the connection is already closed are ignored, so one failure seen by
// several steps is reported once.
void Mqtt_Link::Check(int rc, const char* what) {
    if (rc == MOSQ_ERR_SUCCESS || !Tcp_Open_) {
        return;
    }
    Lost(QStringLiteral("%1 failed: %2").arg(QLatin1StringView(what), Error_Text(rc)));
}

// Retries_ is only ever incremented, so the number in the report keeps growing across reconnects.
// The "connection lost" prefix appears only when the broker had accepted the connection before.
void Mqtt_Link::Lost(const QString& reason) {
    const bool was_connected = Connected_;
    Connected_ = false;
    if (Tcp_Open_) {
        Tcp_Open_ = false;
        // No DISCONNECT: a gateway that loses its broker does not send one, so the will stays armed. The
        // next connect closes the old socket.
        Drop_Socket();
    }
    if (Stopping_) {
        return;
    }
    ++Retries_;
    if (Report) {
        Report(QStringLiteral("%1%2; retry %3 in %4 s")
                   .arg(was_connected ? QStringLiteral("broker connection lost: ") : QString(), reason)
                   .arg(Retries_)
                   .arg(Retry_Ms / 1000));
    }
    Retry_.start(Retry_Ms);
}

// rc is the broker's CONNACK code; a refusal goes through Lost and is retried like a network
// failure. Every filter is subscribed again after each connection, and On_Connected runs once the
// subscriptions are queued.
void Mqtt_Link::Connect_Callback(mosquitto*, void* self_pointer, int rc) {
    auto* self = static_cast<Mqtt_Link*>(self_pointer);
    if (rc != 0) {
        self->Lost(QStringLiteral("the broker refused the connection: %1")
                       .arg(QString::fromUtf8(mosquitto_connack_string(rc))));
        return;
    }
    self->Connected_ = true;
    if (self->Report) {
        self->Report(QStringLiteral("connected to %1 port %2").arg(self->Host_).arg(self->Port_));
    }
    for (const Subscribe_Topic& topic : self->Config_.Subscribe) {
        const int subscribed =
            mosquitto_subscribe(self->Client_, nullptr, topic.Filter.constData(), topic.QoS);
        if (subscribed != MOSQ_ERR_SUCCESS && self->Report) {
            self->Report(QStringLiteral("cannot subscribe to %1: %2")
                             .arg(QString::fromUtf8(topic.Filter), Error_Text(subscribed)));
        }
    }
    if (self->On_Connected) {
        self->On_Connected();
    }
}

// rc 0 answers the link's own DISCONNECT; only another close, while the socket is still marked
// open, counts as a loss.
void Mqtt_Link::Disconnect_Callback(mosquitto*, void* self_pointer, int rc) {
    auto* self = static_cast<Mqtt_Link*>(self_pointer);
    if (rc != 0 && self->Tcp_Open_) {
        self->Lost(QStringLiteral("the connection closed (%1)").arg(Error_Text(rc)));
    }
}

// Topic and payload are copied, as the library's message lasts only for the callback.
void Mqtt_Link::Message_Callback(mosquitto*, void* self_pointer, const mosquitto_message* message) {
    auto* self = static_cast<Mqtt_Link*>(self_pointer);
    if (self->On_Message) {
        self->On_Message(QByteArray(message->topic),
                         QByteArray(static_cast<const char*>(message->payload), message->payloadlen));
    }
}

bool Mqtt_Link::Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retained) {
    if (!Connected_) {
        return false;
    }
    const int rc = mosquitto_publish(Client_, nullptr, topic.constData(), static_cast<int>(payload.size()),
                                     payload.constData(), qos, retained);
    // Connection-level errors go through Check and so reach Lost; the message is dropped, never
    // queued.
    if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_ERRNO) {
        Check(rc, "publish");
        return false;
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        return false; // this message only (too large, for instance); the connection stays
    }
    // Enables the write notifier so that the queued publish leaves at the next writable moment.
    Update_Write();
    return true;
}

// Stopping_ is set first so that neither Lost nor Connect starts a retry. With the notifiers gone,
// the blocking loops drive the socket directly: first queued publishes drain, then the DISCONNECT
// is flushed, both inside one timeout_ms budget. Example: timeout_ms 500 with publishes still
// queued at 450 ms leaves 50 ms for the DISCONNECT.
void Mqtt_Link::Disconnect(int timeout_ms) {
    Stopping_ = true;
    Retry_.stop();
    if (!Tcp_Open_) {
        return;
    }
    Drop_Socket();
    QElapsedTimer waited;
    waited.start();
    while (Tcp_Open_ && mosquitto_want_write(Client_) && waited.elapsed() < timeout_ms) {
        if (mosquitto_loop(Client_, 50, 1) != MOSQ_ERR_SUCCESS) {
            break;
        }
    }
    mosquitto_disconnect(Client_);
    while (waited.elapsed() < timeout_ms && mosquitto_want_write(Client_)) {
        if (mosquitto_loop(Client_, 50, 1) != MOSQ_ERR_SUCCESS) {
            break;
        }
    }
    Tcp_Open_ = false;
    Connected_ = false;
}

} // namespace quillan::twin
