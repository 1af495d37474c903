/*
 * Opens a Qt Serial Bus CAN device named by "plugin:interface", hands each received 29-bit data
 * frame to the Received callback as a Can_Frame, passes device errors to Report, and writes
 * outgoing frames in extended format. Send does nothing until Open has connected the device. The
 * callbacks are checked when each event arrives, so they may be set before or after Open. The
 * device is owned through a unique_ptr and disconnected when the link is destroyed.
 */
#include "can_link.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QDateTime>
#include <cstring>

namespace quillan::twin {

Can_Link::Can_Link() = default;

Can_Link::~Can_Link() {
    if (Device_) {
        Device_->disconnectDevice();
    }
}

QString Can_Link::Open(const QString& plugin_and_interface, std::uint32_t bitrate) {
    const qsizetype colon = plugin_and_interface.indexOf(u':');
    // Rejects a missing colon (index -1), an empty plugin as in ":can0", and an empty interface as
    // in "socketcan:".
    if (colon <= 0 || colon == plugin_and_interface.size() - 1) {
        return QStringLiteral("--can takes PLUGIN:INTERFACE, for example socketcan:can0, not \"%1\"")
            .arg(plugin_and_interface);
    }
    const QString plugin = plugin_and_interface.left(colon);
    const QString name = plugin_and_interface.mid(colon + 1);
    if (!QCanBus::instance()->plugins().contains(plugin)) {
        return QStringLiteral("there is no CAN plugin \"%1\" (there are: %2)")
            .arg(plugin, QCanBus::instance()->plugins().join(QStringLiteral(", ")));
    }
    QString error;
    Device_.reset(QCanBus::instance()->createDevice(plugin, name, &error));
    if (!Device_) {
        return QStringLiteral("cannot open %1: %2").arg(plugin_and_interface, error);
    }
    Interface_ = name.toUtf8();
    // Plugins that cannot set the bit rate (a socketcan interface set up by the system, the virtual bus)
    // report a configuration error, which is shown and otherwise ignored.
    Device_->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant::fromValue(bitrate));
    // Both handlers are connected before connectDevice, so an error or frame during connection is
    // not missed. Using the device as the context object ends the connections when the device is
    // destroyed.
    QObject::connect(Device_.get(), &QCanBusDevice::errorOccurred, Device_.get(),
                     [this](QCanBusDevice::CanBusError) {
                         if (Report) {
                             Report(QStringLiteral("CAN: %1").arg(Device_->errorString()));
                         }
                     });
    QObject::connect(Device_.get(), &QCanBusDevice::framesReceived, Device_.get(), [this] {
        for (const QCanBusFrame& in : Device_->readAllFrames()) {
            if (in.frameType() != QCanBusFrame::DataFrame || !in.hasExtendedFrameFormat()) {
                continue; // NMEA 2000 uses 29-bit data frames only
            }
            Can_Frame frame;
            frame.Id = in.frameId();
            const QByteArray payload = in.payload();
            // Payloads longer than eight bytes are cut to the eight that Can_Frame holds.
            frame.Length = static_cast<std::uint8_t>(std::min<qsizetype>(payload.size(), 8));
            std::memcpy(frame.Data.data(), payload.constData(), frame.Length);
            if (Received) {
                Received(frame);
            }
        }
    });
    if (!Device_->connectDevice()) {
        return QStringLiteral("cannot open %1: %2").arg(plugin_and_interface, Device_->errorString());
    }
    return {};
}

void Can_Link::Send(const Can_Frame& frame) {
    // A frame sent before Open succeeds, or after the device leaves the connected state, is
    // dropped without notice.
    if (!Device_ || Device_->state() != QCanBusDevice::ConnectedState) {
        return;
    }
    QCanBusFrame out(frame.Id, QByteArray(reinterpret_cast<const char*>(frame.Data.data()), frame.Length));
    out.setExtendedFrameFormat(true);
    Device_->writeFrame(out);
}

} // namespace quillan::twin
