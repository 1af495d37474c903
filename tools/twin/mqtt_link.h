#pragma once

// The twin's MQTT client: libmosquitto, its socket served by the Qt event loop. Connects with the
// images' connect options, subscribes to every filter after each connection, and retries a lost
// connection every two seconds, reporting each retry.

#include "twin_config.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

namespace quillan::twin {

class Mqtt_Link {
public:
    Mqtt_Link(const Twin_Config& config, QString host, int port);
    ~Mqtt_Link();
    Mqtt_Link(const Mqtt_Link&) = delete;
    Mqtt_Link& operator=(const Mqtt_Link&) = delete;

    // Sets the client up; the text of what failed, empty when it is ready to connect.
    QString Prepare();
    // Starts connecting now; a failure is reported and retried.
    void Connect();
    // Publishes at once when connected; false (and nothing queued) when not.
    bool Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retained);
    // Writes what is queued, then disconnects cleanly (the broker does not send the will); waits at most
    // timeout_ms.
    void Disconnect(int timeout_ms);
    bool Connected() const noexcept { return Connected_; }
    // Publishes wait in the client for the socket: a recording played as fast as possible pauses until
    // they are written, so that the broker gets each frame's publish while it is fresh.
    bool Backlog() const;

    std::function<void(const QString&)> Report;
    std::function<void()> On_Connected;
    std::function<void(const QByteArray& topic, const QByteArray& payload)> On_Message;

private:
    static void Connect_Callback(mosquitto*, void* self, int rc);
    static void Disconnect_Callback(mosquitto*, void* self, int rc);
    static void Message_Callback(mosquitto*, void* self, const mosquitto_message* message);
    static int Key_Password_Callback(char* buffer, int size, int rwflag, void* userdata);

    void Watch_Socket();
    void Drop_Socket();
    void Lost(const QString& reason);
    void Check(int rc, const char* what);
    void Update_Write();

    const Twin_Config& Config_;
    QString Host_;
    int Port_ = 0;
    int Keep_Alive_ = 60;
    mosquitto* Client_ = nullptr;
    std::unique_ptr<QSocketNotifier> Read_;
    std::unique_ptr<QSocketNotifier> Write_;
    QTimer Housekeeping_;
    QTimer Retry_;
    QTemporaryDir Tls_Files_;
    bool Connected_ = false;
    bool Ever_Connected_ = false;
    bool Stopping_ = false;
    bool Tcp_Open_ = false;
    int Retries_ = 0;
};

} // namespace quillan::twin
