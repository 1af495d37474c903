#pragma once

// A CAN interface through Qt Serial Bus: "socketcan:can0" for an adapter on Linux, "virtualcan:can0" for
// a bus inside one machine.

#include "core/nmea/bus_replay.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QCanBusDevice;

namespace quillan::twin {

class Can_Link {
public:
    Can_Link();
    ~Can_Link();
    Can_Link(const Can_Link&) = delete;
    Can_Link& operator=(const Can_Link&) = delete;

    // Opens PLUGIN:INTERFACE at the bit rate where the plugin takes one; the reason when it fails.
    QString Open(const QString& plugin_and_interface, std::uint32_t bitrate);
    void Send(const Can_Frame& frame);
    QByteArray Interface_Name() const { return Interface_; }

    std::function<void(const Can_Frame&)> Received;
    std::function<void(const QString&)> Report;

private:
    std::unique_ptr<QCanBusDevice> Device_;
    QByteArray Interface_;
};

} // namespace quillan::twin
