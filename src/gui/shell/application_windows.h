#pragma once

#include <QString>
#include <memory>

namespace quillan {

struct Application_State;
class Message_Box;
class TFNew_Project;
class TFBoot;
class TFOpenConf;
class TFParGen;
class TFAbout;
class TFSoftOptions;
class Tcp_Http_Get;
class TFQuillanFirmWare;
class TFMQTT_Set_Topic;
class TFReceiveNMEA;
class TFTopicTemplate;
class TFTransmitNMEA;

// Every window of the program, created once at start and kept until the end. The dialogs are children
// of the main window and end with it.
struct Application_Windows {
    std::unique_ptr<TFQuillanFirmWare> Main;
    TFParGen* Par_Gen = nullptr;
    TFNew_Project* New_Project = nullptr;
    TFOpenConf* Open_Conf = nullptr;
    TFAbout* About = nullptr;
    TFSoftOptions* Soft_Options = nullptr;
    TFMQTT_Set_Topic* MQTT_Set_Topic = nullptr;
    TFBoot* Boot = nullptr;
    TFTopicTemplate* Topic_Template = nullptr;
    TFReceiveNMEA* Receive_NMEA = nullptr;
    TFTransmitNMEA* Transmit_NMEA = nullptr;
    // The client of the version check (the maker's web server), shared by the timer and the options.
    Tcp_Http_Get* Http = nullptr;
};

// Creates the main window first (its start-up prepares the folders beside exe_path, reads the settings
// and loads the texts every later window takes), then the other windows in their fixed order, and
// connects them: the step buttons open them, Change_Language re-texts them.
Application_Windows Create_Application_Windows(Application_State& state, Message_Box& messages,
                                               const QString& exe_path);

} // namespace quillan
