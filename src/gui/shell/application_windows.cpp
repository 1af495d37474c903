/*
 * Creates every application window and wires it to the main window. The main window is owned
 * through the returned unique_ptr; the dialogs take it as parent, so Qt deletes them along with
 * it. Workflow steps 2 to 6, the language change, the header buttons and the version check are all
 * hooked up here as callbacks on the main window.
 */
#include "gui/shell/application_windows.h"

#include "core/shell/version_check.h"
#include "gui/nmea/receive_rule_editor.h"
#include "gui/nmea/send_rule_editor.h"
#include "gui/parameters/parameter_editor.h"
#include "gui/projects/new_project_dialog.h"
#include "gui/projects/open_conf_dialog.h"
#include "gui/shell/about_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/shell/soft_options_dialog.h"
#include "gui/topics/topic_editor.h"
#include "gui/topics/topic_template_editor.h"
#include "gui/update/update_device.h"
#include "gui/update/update_dialog.h"

namespace quillan {

Application_Windows Create_Application_Windows(Application_State& state, Message_Box& messages,
                                               const QString& exe_path) {
    Application_Windows windows;
    // Made first, because each dialog below takes it as parent.
    windows.Main = std::make_unique<TFQuillanFirmWare>(state, messages, exe_path);
    TFQuillanFirmWare* main = windows.Main.get();
    windows.Par_Gen = new TFParGen(state, messages, main);
    windows.New_Project = new TFNew_Project(state, messages, main);
    windows.Open_Conf = new TFOpenConf(state, main);
    windows.About = new TFAbout(state, main);
    // The options dialog gets a callback that makes the main window change its language.
    windows.Soft_Options = new TFSoftOptions(
        state, messages, [main] { main->Change_Language(); }, main);
    windows.MQTT_Set_Topic = new TFMQTT_Set_Topic(state, messages, main);
    windows.Boot = new TFBoot(state, messages, main);
    windows.Topic_Template = new TFTopicTemplate(state, messages, main);
    windows.Receive_NMEA = new TFReceiveNMEA(state, messages, main);
    windows.Transmit_NMEA = new TFTransmitNMEA(state, messages, main);

    main->Set_New_Project_Dialog(windows.New_Project);
    main->Set_Open_Conf_Dialog(windows.Open_Conf);
    TFParGen* par_gen = windows.Par_Gen;
    TFSoftOptions* soft_options = windows.Soft_Options;
    TFBoot* boot = windows.Boot;
    TFReceiveNMEA* receive = windows.Receive_NMEA;
    TFTransmitNMEA* transmit = windows.Transmit_NMEA;
    // Step numbers 2 to 5 open the parameter, topic, receive and transmit editors; step 6 runs the
    // device update.
    main->Set_Step_Action(2, [par_gen] {
        par_gen->show();
        par_gen->activateWindow();
    });
    TFMQTT_Set_Topic* topics = windows.MQTT_Set_Topic;
    topics->Set_Template_Editor(windows.Topic_Template);
    main->Set_Step_Action(3, [topics] { topics->Show_Editor(); });
    main->Set_Step_Action(4, [receive] { receive->Show_Editor(); });
    main->Set_Step_Action(5, [transmit] { transmit->Show_Editor(); });
    // state and messages are captured by reference, so they must outlive the main window and this
    // action.
    main->Set_Step_Action(6,
                          [&state, &messages, boot, main] { Update_Device(state, messages, *boot, main); });

    // Re-texted after the main window, in this order.
    TFNew_Project* new_project = windows.New_Project;
    TFOpenConf* open_conf = windows.Open_Conf;
    // Each window is registered with a callback that sets its texts again, and the callbacks run
    // in the order listed.
    main->Add_Language_Window(new_project, [new_project] { new_project->Set_Lang(); });
    main->Add_Language_Window(open_conf, [open_conf] { open_conf->Set_Lang(); });
    main->Add_Language_Window(soft_options, [soft_options] { soft_options->Set_Lang(); });
    main->Add_Language_Window(boot, [boot] { boot->Set_Lang(); });
    main->Add_Language_Window(par_gen, [par_gen] { par_gen->Set_Lang(); });
    main->Add_Language_Window(topics, [topics] { topics->Set_Lang(); });
    main->Add_Language_Window(receive, [receive] { receive->Set_Lang(); });
    main->Add_Language_Window(transmit, [transmit] { transmit->Set_Lang(); });

    // The header buttons; links open through the main window's opener.
    TFAbout* about = windows.About;
    const auto open_url = [main](const QUrl& url) { main->Open_Url(url); };
    about->Set_Url_Opener(open_url);
    soft_options->Set_Url_Opener(open_url);
    main->Set_Info_Action([about] {
        about->show();
        about->activateWindow();
    });
    main->Set_Options_Action([soft_options] {
        soft_options->show();
        soft_options->activateWindow();
        // Returning false tells the main window the options are not yet confirmed.
        // Options_Confirmed runs only when the dialog finishes with Accepted.
        return false; // confirmed later, through finished
    });
    // main is the context object, so the connection ends when the main window is deleted.
    QObject::connect(soft_options, &QDialog::finished, main, [main](int result) {
        if (result == QDialog::Accepted) {
            main->Options_Confirmed();
        }
    });

    // The version check asks the maker's web server, for the timer and for the options dialog alike.
    Tcp_Http_Get* http = new Tcp_Http_Get(Maker_Host.toString(), Maker_Http_Port, main);
    windows.Http = http;
    // The main window and the options dialog get the same check, so both use this one HTTP client.
    const auto check = [http](std::function<void(bool)> done) { Check_Version(*http, std::move(done)); };
    main->Set_Version_Check(check);
    soft_options->Set_Version_Check(check);
    return windows;
}

} // namespace quillan
