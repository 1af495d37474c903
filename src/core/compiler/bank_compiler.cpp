#include "core/compiler/bank_compiler.h"

#include "core/base/project_error.h"
#include "core/base/project_file_write.h"
#include "core/compiler/bank_layout.h"
#include "core/compiler/frame_tables.h"
#include "core/compiler/mqtt_block.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillan {

namespace bl = bank_layout;

namespace {

// Everything one compile works on; nothing outlives the call.
struct Compile_State {
    Parameter_Block Block;
    TMQTT MQTT;
    Frame_Tables Tables;
    Compile_Inputs Inputs;
};

QString Bin_Path(const QString& project_path) {
    return QDir(project_path).filePath(Project_Bin_Folder_Name.toString());
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString Bank1_Path(const QString& project_path) {
    return QDir(Bin_Path(project_path)).filePath(Bank1_File_Name.toString());
}

QString Bank2_Path(const QString& project_path) {
    return QDir(Bin_Path(project_path)).filePath(Bank2_File_Name.toString());
}

Compiled_Banks Build_Banks(const QString& project_path) {
    // The block, the MQTT configuration and both frame tables start from their reset values.
    Compile_State state;

    // The communication parameters.
    if (const auto root = Read_Project_File(Project_File_Path(project_path, ParGen_File_Name))) {
        state.Inputs.ParGen_Present = true;
        Read_ParGen_Parameters(*root, state.Block, state.Inputs);
        Read_MQTT_Settings(*root, state.MQTT);
    }

    // The frame tables, their addresses, counts and totals (they need the peer-to-peer flag and time-out).
    Build_Frame_Tables(Project_File_Path(project_path, NMEA_Rec_Frames_File_Name),
                       Project_File_Path(project_path, NMEA_Send_Frames_File_Name), state.Inputs,
                       state.Tables, state.Block);

    // The topics and the layout of the MQTT block; the table bank must fit the device window.
    Build_MQTT_Config(Project_File_Path(project_path, MQTT_Set_Topic_File_Name), state.Inputs, state.MQTT);
    const std::int64_t bank2_size = bl::MQTT_Block_Offset + state.MQTT.Block_Length;
    if (bank2_size > bl::Table_Bank_Capacity) {
        throw Project_Error(
            QStringLiteral("Cannot compile the project %1: the MQTT configuration block takes %2 "
                           "bytes, so the table bank would take %3 bytes, more than the %4 "
                           "bytes of the gateway's memory window. Shorten or remove topics, "
                           "templates or certificates.")
                .arg(Native(project_path))
                .arg(state.MQTT.Block_Length)
                .arg(bank2_size)
                .arg(bl::Table_Bank_Capacity));
    }

    Compiled_Banks banks;
    banks.Bank2.reserve(bank2_size);
    state.Block.Set_U32(bl::MQTT_Block_Address_Field, bl::MQTT_Block_Address);

    // The table bank: both frame tables, then the MQTT block.
    Serialize_Frame_Tables(state.Tables, banks.Bank2);
    Serialize_MQTT_Block(state.MQTT, bl::MQTT_Block_Address, banks.Bank2);

    // The checksum covers every field set above, MQTT_Block_Address included.
    banks.Bank1 = state.Block.Finish();
    return banks;
}

void Save_Banks(const QString& project_path, const Compiled_Banks& banks) {
    const QString bin = Bin_Path(project_path);
    const QFileInfo bin_info(bin);
    if (bin_info.isSymLink()) {
        throw Project_Error(
            QStringLiteral("Cannot write the device images into %1: it is a symbolic link, and "
                           "the images are written only inside the project. Remove the link.")
                .arg(Native(bin)));
    }
    if (!bin_info.exists() && !QDir().mkdir(bin)) {
        throw Project_Error(
            QStringLiteral("Cannot create the folder %1 for the device images.").arg(Native(bin)));
    }
    if (!QFileInfo(bin).isDir()) {
        throw Project_Error(
            QStringLiteral("Cannot create the folder %1 for the device images: a file of that "
                           "name is in the way.")
                .arg(Native(bin)));
    }
    const QString bank1 = Bank1_Path(project_path);
    const QString bank2 = Bank2_Path(project_path);

    // Both targets are checked before anything is written; what an interrupted compile left goes first.
    Check_Project_File_Target(bank1);
    Check_Project_File_Target(bank2);
    Remove_Staged_Leftovers(bank1);
    Remove_Staged_Leftovers(bank2);

    // Keep the old parameter bank so that it can be put back if the table bank cannot be put in place.
    std::optional<QByteArray> old_bank1;
    QFile old_file(bank1);
    if (old_file.open(QIODevice::ReadOnly)) {
        old_bank1 = old_file.readAll();
        old_file.close();
    }

    // Both images are written in full and on the disk before either replaces its bank; the two renames
    // then follow each other, so an interruption leaves either both old banks or both new ones.
    Staged_File new_bank1(bank1);
    Staged_File new_bank2(bank2);
    new_bank1.Write(banks.Bank1);
    new_bank2.Write(banks.Bank2);
    try {
        Staged_File::Replace_Together(new_bank1, new_bank2);
    } catch (const Project_Error& error) {
        if (!new_bank1.Replaced()) {
            throw; // the old pair is untouched
        }
        QString outcome;
        try {
            if (old_bank1) {
                Write_Project_File(bank1, *old_bank1);
                outcome = QStringLiteral("%1 was put back as it was.").arg(Native(bank1));
            } else if (QFile::remove(bank1)) {
                outcome = QStringLiteral("The new %1 was removed.").arg(Native(bank1));
            } else {
                outcome = QStringLiteral("The new %1 could not be removed.").arg(Native(bank1));
            }
        } catch (const Project_Error& restore_error) {
            outcome = restore_error.Message();
        }
        throw Project_Error(error.Message() + u' ' + outcome);
    }
}

} // namespace quillan
