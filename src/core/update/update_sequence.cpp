#include "core/update/update_sequence.h"

#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/compiler/project_input.h"
#include "core/localisation/text_table.h"
#include "core/shell/program_start.h"
#include "core/update/echo_client.h"
#include "core/update/ping_command.h"
#include "core/update/project_row_checks.h"
#include "core/update/updater_run.h"

#include <QCoreApplication>
#include <QDir>

namespace quillan {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Update_Report End(Update_Observer& observer, Update_End end, const QString& message = {}) {
    const Update_Report report{end, message};
    observer.Ended(report);
    return report;
}

// What the echo client's failure means, in the user's language.
QString Echo_Detail(const Text_Table& texts, const QString& host, const Echo_Reply& failure) {
    switch (failure.Kind) {
    case Echo_Failure::Not_An_Address:
        return texts[1054].arg(host); // "\"%1\" is not an IPv4 address."
    case Echo_Failure::No_Socket:
        return texts[1056].arg(failure.Reason); // "No ICMP socket can be opened: %1."
    case Echo_Failure::Send_Failed:
        return texts[1055].arg(host, failure.Reason); // "The echo request to %1 cannot be sent: %2."
    case Echo_Failure::None:
        break;
    }
    return failure.Error;
}

} // namespace

bool Device_Answered(Update_End end) {
    switch (end) {
    case Update_End::Parameter_File_Failed:
    case Update_End::Updater_Not_Started:
    case Update_End::Updater_Still_Running:
    case Update_End::Updater_Failed:
    case Update_End::Done:
        return true;
    default:
        return false;
    }
}

Update_Report Prepare_Update(const QString& project_path, const Text_Table& texts,
                             Update_Observer& observer) {
    observer.Step_Begun(Update_Step::Row_Checks,
                        texts[1048].arg(Native(project_path))); // "Checking the rows of %1"
    for (const Project_File_Findings& file : Check_Project_Rows(project_path, texts)) {
        for (const Row_Warning& warning : file.Rows.Warnings) {
            observer.Warning(file.File_Name.toString() + QStringLiteral(": ") + warning.Text);
        }
        if (file.Refused()) {
            return End(observer, Update_End::Row_Refused, file.Refusal_Text());
        }
    }
    observer.Step_Begun(Update_Step::Compile, texts[1049].arg(Native(project_path))); // "Compiling %1"
    Compiled_Banks banks;
    try {
        banks = Build_Banks(project_path);
        Save_Banks(project_path, banks);
    } catch (const Project_Error& error) {
        return End(observer, Update_End::Compile_Failed, error.Message());
    }
    // "Wrote %1 (%2 bytes) and %3 (%4 bytes)"
    observer.Step_Done(Update_Step::Compile,
                       texts[1050].arg(Native(Bank1_Path(project_path)), QString::number(banks.Bank1.size()),
                                       Native(Bank2_Path(project_path)),
                                       QString::number(banks.Bank2.size())));
    return End(observer, Update_End::Done);
}

Update_Report Deliver_Update(const Update_Choice& choice, const QString& exe_path, Update_Means& means,
                             Update_Observer& observer, int& ping_res) {
    const Text_Table& texts = means.Texts;
    const QString& address = choice.IP_Address_Dev;
    // Only the firmware goes when the choice is firmware alone: no image is reviewed or kept then.
    const bool sends_images = choice.Item != Update_Item_Firmware;
    Update_Review review;
    if (sends_images) {
        // "Comparing the images with those of the last update"
        observer.Step_Begun(Update_Step::Review, texts[2324]);
        review = Review_Update(choice.Project_Path, texts);
        observer.Reviewed(review);
        observer.Step_Done(Update_Step::Review, review.Summary);
    }
    observer.Step_Begun(Update_Step::Echo, texts[1040].arg(address)); // "Checking that %1 answers..."
    Echo_Reply failure;
    bool answered = Send_Ping(address, means.Echo, means.Wait_Clock, ping_res, nullptr, &failure);
    if (!answered && failure.Failed && failure.Kind == Echo_Failure::No_Socket) {
        // No ICMP socket for this user: the system's ping may still have the right to send.
        const std::optional<std::uint32_t> host = Parse_IPv4_Host(address);
        const Ping_Run run = means.Ping.Run(host.value_or(0), means.Wait_Clock);
        switch (run.Outcome) {
        case Ping_Outcome::Answered:
            ping_res = 1;
            answered = true;
            break;
        case Ping_Outcome::Silent:
            ping_res = 2;
            break;
        case Ping_Outcome::Failed:
            // "This computer does not let the program send echo requests (ICMP), ..." and the reasons.
            return End(observer, Update_End::Echo_Not_Permitted,
                       texts[1047].arg(address, Native(QCoreApplication::applicationFilePath())) +
                           QStringLiteral("\n\n") + Echo_Detail(texts, address, failure) + u'\n' +
                           texts[1057].arg(run.Reason)); // "The system's ping program cannot be used: %1."
        }
    }
    if (!answered) {
        if (ping_res == 2) {
            return End(observer, Update_End::Device_Not_Found, texts[1036]); // "Device Not Found!"
        }
        // "Error!!! Check the Ip Address", and what the echo client found wrong.
        const QString detail = failure.Failed ? Echo_Detail(texts, address, failure) : QString();
        return End(observer, Update_End::Echo_Failed,
                   detail.isEmpty() ? texts[1037] : texts[1037] + QStringLiteral("\n\n") + detail);
    }
    observer.Step_Done(Update_Step::Echo, texts[1051].arg(address)); // "%1 answers"

    const QString parameter_file = Ethernet_Update_File(exe_path);
    observer.Step_Begun(Update_Step::Parameter_File, texts[1052].arg(Native(parameter_file))); // "Writing %1"
    try {
        Write_Ethernet_Update_File(parameter_file, choice);
    } catch (const Project_Error& error) {
        return End(observer, Update_End::Parameter_File_Failed, error.Message());
    }
    observer.Step_Done(Update_Step::Parameter_File, texts[1053].arg(Native(parameter_file))); // "Wrote %1"

    const QString updater = Updater_Program(exe_path);
    // "Running %1 and waiting for it to end (at most %2 seconds)..."
    observer.Step_Begun(
        Update_Step::Updater,
        texts[1041].arg(
            Native(updater),
            QString::number(std::chrono::duration_cast<std::chrono::seconds>(means.Wait_Limit).count())));
    const Program_Run run =
        means.Starter.Start(updater, QString(), false, means.Wait_Limit, means.Wait_Clock);
    const QString problem = Updater_Problem(texts, updater, run, means.Wait_Limit);
    if (problem.isEmpty()) {
        observer.Step_Done(Update_Step::Updater, texts[1042]); // "The updater ended with status 0"
        if (sends_images && review.Has_Images()) {
            try {
                Keep_Sent_Images(choice.Project_Path, review.Bank1, review.Bank2);
            } catch (const Project_Error& error) {
                // "The device is updated, but the images sent cannot be kept for the next review: %1"
                observer.Warning(texts[2325].arg(error.Message()));
            }
        }
        return End(observer, Update_End::Done);
    }
    switch (run.Result) {
    case Program_Result::Not_Started:
        return End(observer, Update_End::Updater_Not_Started, problem);
    case Program_Result::Time_Limit:
        return End(observer, Update_End::Updater_Still_Running, problem);
    case Program_Result::Ended:
        break;
    }
    return End(observer, Update_End::Updater_Failed, problem);
}

} // namespace quillan
