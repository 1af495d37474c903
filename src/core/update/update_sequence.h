#pragma once

// The road from a project to the device, in one place: the editors' row checks, the compile, the review
// of what the images change since the last update, the echo check of the gateway's address, the
// updater's parameter file, the updater's start and wait, and keeping the images it sent for the next
// review. Each step is reported to an observer; the update dialog and quillan-cli update are two such
// observers.

#include "core/review/update_review.h"
#include "core/update/updater_parameters.h"

#include <QString>
#include <chrono>

namespace quillan {

class Clock;
class Echo_Client;
class Ping_Command;
class Program_Starter;
class Text_Table;

enum class Update_Step { Row_Checks, Compile, Review, Echo, Parameter_File, Updater };

enum class Update_End {
    Done,                  // the part asked for ran to its end (the updater with status 0)
    Row_Refused,           // a row fails its editor's check, or a file cannot be read as its editor reads it
    Compile_Failed,        // the project cannot be compiled, or its images cannot be written
    Device_Not_Found,      // no echo reply with data before the window closed
    Echo_Failed,           // the echo request could not be made (an address that is none, a refused send)
    Echo_Not_Permitted,    // this machine lets the program send no echo request, nor its ping program
    Parameter_File_Failed, // Ethernet_Update.xml cannot be written
    Updater_Not_Started,
    Updater_Still_Running, // the wait limit passed; the updater keeps running
    Updater_Failed,        // the updater ended with a status other than 0, or abnormally
};

struct Update_Report {
    Update_End End = Update_End::Done;
    QString Message; // for anything but Done: what went wrong, from the text table
};

// True once the address has answered: the echo step is behind.
bool Device_Answered(Update_End end);

class Update_Observer {
public:
    virtual ~Update_Observer() = default;
    // A step begins; status is one line for the user.
    virtual void Step_Begun(Update_Step step, const QString& status) = 0;
    // A step has ended well; result is one line for the user.
    virtual void Step_Done(Update_Step step, const QString& result) = 0;
    // A finding that does not stop the update (a file past its editor's capacity).
    virtual void Warning(const QString& text) = 0;
    // The images compared with those of the last update, before the echo check; its summary is also the
    // review step's result.
    virtual void Reviewed(const Update_Review& /*review*/) {}
    // The sequence ends, however it ends; the same report is returned to the caller.
    virtual void Ended(const Update_Report& report) = 0;
};

// The machinery the device steps go through; every object outlives the call.
struct Update_Means {
    const Text_Table& Texts;
    Echo_Client& Echo;
    Ping_Command& Ping;
    Clock& Wait_Clock;
    Program_Starter& Starter;
    std::chrono::milliseconds Wait_Limit;
};

// Checks every row that the compile takes with its editor's check, then compiles the project and writes
// its two images. The first refusing file stops everything before any image is written.
Update_Report Prepare_Update(const QString& project_path, const Text_Table& texts, Update_Observer& observer);

// When the configuration is among the transfers, first compares the project's images with those of the
// last update (Review_Update). Then checks with ICMP echo that choice.IP_Address_Dev answers (through the
// system's ping program when this user may open no ICMP socket), writes Ethernet_Update.xml into exe_path
// and runs the updater beside it, waiting for its end. When the updater ends with status 0 the images it
// sent are kept in bin/sent; a failure to keep them is a warning, the update is done. ping_res is the
// echo check's result (see Send_Ping).
Update_Report Deliver_Update(const Update_Choice& choice, const QString& exe_path, Update_Means& means,
                             Update_Observer& observer, int& ping_res);

} // namespace quillan
