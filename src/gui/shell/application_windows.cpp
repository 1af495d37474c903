#include "gui/shell/application_windows.h"

#include "gui/nmea/receive_rule_editor.h"
#include "gui/nmea/send_rule_editor.h"
#include "gui/projects/new_project_dialog.h"
#include "gui/projects/open_conf_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/topics/topic_editor.h"
#include "gui/topics/topic_template_editor.h"

namespace quillan {

Application_Windows Create_Application_Windows(Application_State& state, Message_Box& messages,
                                               const QString& exe_path) {
    Application_Windows windows;
    windows.Main = std::make_unique<TFQuillanFirmWare>(state, messages, exe_path);
    TFQuillanFirmWare* main = windows.Main.get();
    windows.New_Project = new TFNew_Project(state, messages, main);
    windows.Open_Conf = new TFOpenConf(state, main);
    windows.MQTT_Set_Topic = new TFMQTT_Set_Topic(state, messages, main);
    windows.Topic_Template = new TFTopicTemplate(state, main);
    windows.Receive_NMEA = new TFReceiveNMEA(state, messages, main);
    windows.Transmit_NMEA = new TFTransmitNMEA(state, messages, main);

    main->Set_New_Project_Dialog(windows.New_Project);
    main->Set_Open_Conf_Dialog(windows.Open_Conf);
    // Re-texted after the main window, in this order.
    TFNew_Project* new_project = windows.New_Project;
    TFOpenConf* open_conf = windows.Open_Conf;
    main->Add_Language_Window(new_project, [new_project] { new_project->Set_Lang(); });
    main->Add_Language_Window(open_conf, [open_conf] { open_conf->Set_Lang(); });

    TFMQTT_Set_Topic* topics = windows.MQTT_Set_Topic;
    topics->Set_Template_Editor(windows.Topic_Template);
    main->Set_Step_Action(3, [topics] { topics->Show_Editor(); });
    main->Add_Language_Window(topics, [topics] { topics->Set_Lang(); });

    TFReceiveNMEA* receive = windows.Receive_NMEA;
    TFTransmitNMEA* transmit = windows.Transmit_NMEA;
    main->Set_Step_Action(4, [receive] { receive->Show_Editor(); });
    main->Set_Step_Action(5, [transmit] { transmit->Show_Editor(); });
    main->Add_Language_Window(receive, [receive] { receive->Set_Lang(); });
    main->Add_Language_Window(transmit, [transmit] { transmit->Set_Lang(); });
    return windows;
}

} // namespace quillan
