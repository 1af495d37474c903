#include "core/compiler/bank_compiler.h"

#include "core/base/file_write.h"
#include "core/base/open_folder.h"
#include "core/base/project_error.h"
#include "core/compiler/bank_layout.h"
#include "core/compiler/frame_tables.h"
#include "core/compiler/mqtt_block.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"

#include <QDir>

#include <optional>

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

QString Bin_Name() {
    return Project_Bin_Folder_Name.toString();
}
QString Bank1_Name() {
    return Bank1_File_Name.toString();
}
QString Bank2_Name() {
    return Bank2_File_Name.toString();
}

bool Is_Image_Or_Temporary(const QString& name) {
    return name == Bank1_Name() || name == Bank2_Name() || Is_Temporary_Of(Bank1_Name(), name) ||
           Is_Temporary_Of(Bank2_Name(), name);
}

// Opens the project's bin, creating it when it is missing, never through a link.
Open_Folder Open_Bin(const Open_Folder& project) {
    const QString bin_path = project.Path_Of(Bin_Name());
    Open_Folder bin;
    std::error_code error = project.Open_Sub(Bin_Name(), bin);
    if (error == std::errc::no_such_file_or_directory) {
        const std::error_code made = project.Make_Folder(Bin_Name());
        if (made && made != std::errc::file_exists) {
            throw Project_Error(QStringLiteral("Cannot create the folder %1 for the device images: %2")
                                    .arg(Native(bin_path), Error_Text(made)));
        }
        error = project.Open_Sub(Bin_Name(), bin);
    }
    if (!error) {
        return bin;
    }
    const Folder_Entry entry = project.Entry(Bin_Name());
    if (entry.Type == Folder_Entry::Kind::Link) {
        throw Project_Error(
            QStringLiteral("Cannot write the device images into %1: it is a symbolic link, and "
                           "the images are written only inside the project. Remove the link.")
                .arg(Native(bin_path)));
    }
    if (entry.Type != Folder_Entry::Kind::Folder && entry.Type != Folder_Entry::Kind::Missing) {
        throw Project_Error(
            QStringLiteral("Cannot create the folder %1 for the device images: a file of that "
                           "name is in the way.")
                .arg(Native(bin_path)));
    }
    throw Project_Error(QStringLiteral("Cannot open the folder %1 for the device images: %2")
                            .arg(Native(bin_path), Error_Text(error)));
}

// A compile killed while it worked can leave a folder bin.XXXXXX.tmp in the project: either the new
// images it was preparing, or, after the exchange, the former bin. Its images go; any other file of it
// that bin lacks is moved back into bin, and a second name of a file that bin holds is removed. A file
// that differs from the one of the same name in bin stays where it is, and so does the folder then.
void Recover_Interrupted_Compiles(const Open_Folder& project, const Open_Folder& bin) {
    for (const QString& name : project.Names()) {
        if (!Is_Temporary_Of(Bin_Name(), name) || project.Entry(name).Type != Folder_Entry::Kind::Folder) {
            continue;
        }
        Open_Folder left;
        if (project.Open_Sub(name, left)) {
            continue;
        }
        for (const QString& entry_name : left.Names()) {
            const Folder_Entry entry = left.Entry(entry_name);
            const Folder_Entry in_bin = bin.Entry(entry_name);
            if (Is_Image_Or_Temporary(entry_name) && entry.Type != Folder_Entry::Kind::Folder) {
                left.Remove(entry_name);
            } else if (in_bin.Type == Folder_Entry::Kind::Missing && !in_bin.Error) {
                left.Rename(entry_name, bin, entry_name);
            } else if (entry.Type == Folder_Entry::Kind::Regular &&
                       in_bin.Type == Folder_Entry::Kind::Regular && entry.Same_File(in_bin)) {
                left.Remove(entry_name);
            }
        }
        project.Remove_Folder(name); // fails, and keeps the folder, while something stays in it
    }
}

// Creates name in a folder nobody else knows of yet and writes data to it; errors name the image's
// place in bin.
void Write_Into_Fresh_Folder(const Open_Folder& fresh, const QString& name, const QByteArray& data,
                             const QString& shown_path) {
    New_File file;
    std::error_code error = fresh.Create(name, file);
    if (!error) {
        error = file.Write(data);
    }
    if (!error) {
        if (const std::error_code sync = file.Sync()) {
            Throw_Write_Error(
                shown_path,
                QStringLiteral("the data could not be stored on the disk: %1").arg(Error_Text(sync)));
        }
        error = file.Close();
    }
    if (error) {
        Throw_Write_Error(shown_path, Error_Text(error));
    }
}

// Writes both images into a fresh folder beside bin, gives it a second name of every regular file of
// bin, and exchanges it with bin in one step: bin holds both old images or both new ones at every
// moment. Files of bin that cannot have a second name (folders, links, pipes) are moved over after the
// exchange. Returns false, with nothing changed, where the file system cannot exchange the two names.
bool Exchange_Bin(const Open_Folder& project, const Open_Folder& bin, const Compiled_Banks& banks) {
#if !defined(Q_OS_LINUX)
    return false; // no system call here exchanges two names
#endif
    const QString bin_path = project.Path_Of(Bin_Name());
    QString fresh_name;
    std::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fresh_name = Random_Name(Bin_Name() + u'.', QStringLiteral(".tmp"));
        error = project.Make_Folder(fresh_name);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        throw Project_Error(QStringLiteral("Cannot create a folder beside %1 for the new device images: %2")
                                .arg(Native(bin_path), Error_Text(error)));
    }
    Open_Folder fresh;
    if ((error = project.Open_Sub(fresh_name, fresh))) {
        project.Remove_Folder(fresh_name);
        throw Project_Error(QStringLiteral("Cannot open the folder %1 for the new device images: %2")
                                .arg(Native(project.Path_Of(fresh_name)), Error_Text(error)));
    }
    const auto discard_fresh = [&] {
        for (const QString& name : fresh.Names()) {
            fresh.Remove(name);
        }
        project.Remove_Folder(fresh_name);
    };

    QStringList to_move;
    try {
        fresh.Set_Mode(bin.Self().Mode);
        Write_Into_Fresh_Folder(fresh, Bank1_Name(), banks.Bank1, bin.Path_Of(Bank1_Name()));
        Write_Into_Fresh_Folder(fresh, Bank2_Name(), banks.Bank2, bin.Path_Of(Bank2_Name()));
        for (const QString& name : bin.Names()) {
            if (Is_Image_Or_Temporary(name)) {
                continue;
            }
            if (bin.Entry(name).Type != Folder_Entry::Kind::Regular || fresh.Link(bin, name, name)) {
                to_move.append(name);
            }
        }
        if ((error = fresh.Sync())) {
            throw Project_Error(
                QStringLiteral(
                    "Cannot write the device images into %1: they could not be stored on the disk: %2")
                    .arg(Native(bin_path), Error_Text(error)));
        }
        // The name bin must still be the folder opened above; the exchange swaps names, not folders.
        const Folder_Entry named_bin = project.Entry(Bin_Name());
        if (named_bin.Type != Folder_Entry::Kind::Folder || !named_bin.Same_File(bin.Self())) {
            throw Project_Error(QStringLiteral("Cannot write the device images into %1: another program "
                                               "replaced the folder while the images were written. Nothing "
                                               "was changed.")
                                    .arg(Native(bin_path)));
        }
        error = project.Exchange(fresh_name, Bin_Name());
        // No exchange on this file system, or bin is a mount point of another one: rename in place.
        if (error == std::errc::function_not_supported || error == std::errc::device_or_resource_busy ||
            error == std::errc::cross_device_link) {
            discard_fresh();
            return false;
        }
        if (error) {
            throw Project_Error(QStringLiteral("Cannot put the new device images in place in %1: %2. The old "
                                               "images are unchanged.")
                                    .arg(Native(bin_path), Error_Text(error)));
        }
    } catch (...) {
        discard_fresh();
        throw;
    }

    // The new images are in place: the project's bin is the fresh folder and the former bin is named
    // fresh_name. What follows only tidies up; a failure is reported, and the next compile finishes it.
    const QString former_path = project.Path_Of(fresh_name);
    QStringList problems;
    if ((error = project.Sync())) {
        problems.append(QStringLiteral("the folder %1 could not be stored on the disk (%2)")
                            .arg(Native(project.Path()), Error_Text(error)));
    }
    const Folder_Entry former = project.Entry(fresh_name);
    if (former.Type != Folder_Entry::Kind::Folder || !former.Same_File(bin.Self())) {
        throw Project_Error(
            QStringLiteral("The new device images are in %1, but another program had replaced "
                           "that folder while they were written; what was in its place is "
                           "left as %2.")
                .arg(Native(bin_path), Native(former_path)));
    }
    for (const QString& name : to_move) {
        if ((error = bin.Rename(name, fresh, name))) {
            problems.append(QStringLiteral("%1 could not be moved back (%2)").arg(name, Error_Text(error)));
        }
    }
    for (const QString& name : bin.Names()) {
        const Folder_Entry entry = bin.Entry(name);
        const bool second_name =
            entry.Type == Folder_Entry::Kind::Regular && entry.Same_File(fresh.Entry(name));
        if ((Is_Image_Or_Temporary(name) && entry.Type != Folder_Entry::Kind::Folder) || second_name) {
            bin.Remove(name);
        }
    }
    if ((error = project.Remove_Folder(fresh_name)) && problems.isEmpty()) {
        problems.append(QStringLiteral("it could not be removed (%1)").arg(Error_Text(error)));
    }
    if (!problems.isEmpty()) {
        throw Project_Error(
            QStringLiteral("The new device images are in place in %1, but the former folder, "
                           "now %2, needs attention: %3. The next compile tidies it up.")
                .arg(Native(bin_path), Native(former_path), problems.join(QStringLiteral("; "))));
    }
    return true;
}

// Where names cannot be exchanged: both images are written under temporary names, then two renames put
// them in place one after the other. When the second rename fails the first is undone, from a second
// name of the old parameter bank (or, where a file cannot have one, from its bytes), so bin never keeps
// a new parameter bank beside an old table bank. A process killed between the two renames is the one
// case that leaves a mixed pair; the next compile replaces it.
void Replace_In_Place(const Open_Folder& bin, const Compiled_Banks& banks) {
    const QString bank1_path = bin.Path_Of(Bank1_Name());
    const QString bank2_path = bin.Path_Of(Bank2_Name());
    const Folder_Entry old_bank1 = bin.Entry(Bank1_Name());
    const Folder_Entry old_bank2 = bin.Entry(Bank2_Name());
    const QString new_bank1 = Write_Temporary_File(bin, Bank1_Name(), banks.Bank1, old_bank1.Mode);
    QString new_bank2;
    try {
        new_bank2 = Write_Temporary_File(bin, Bank2_Name(), banks.Bank2, old_bank2.Mode);
    } catch (const Project_Error&) {
        bin.Remove(new_bank1);
        throw;
    }

    QString backup;
    std::optional<QByteArray> old_bytes;
    const bool had_bank1 = old_bank1.Type == Folder_Entry::Kind::Regular;
    if (had_bank1) {
        backup = Random_Name(Bank1_Name() + u'.', QStringLiteral(".tmp"));
        if (bin.Link(bin, Bank1_Name(), backup)) {
            backup.clear();
            // No second name on this file system: keep the bytes, no more than a parameter bank holds.
            QByteArray bytes;
            bool too_large = false;
            if (!bin.Read_At_Most(Bank1_Name(), bl::Parameter_Bank_Size, bytes, too_large) && !too_large) {
                old_bytes = bytes;
            }
        }
    }
    const auto remove_temporaries = [&] {
        for (const QString& name : {new_bank1, new_bank2, backup}) {
            if (!name.isEmpty()) {
                bin.Remove(name);
            }
        }
    };

    if (const std::error_code error = bin.Rename(new_bank1, bin, Bank1_Name())) {
        remove_temporaries();
        Throw_Write_Error(bank1_path, Error_Text(error));
    }
    if (const std::error_code error = bin.Rename(new_bank2, bin, Bank2_Name())) {
        QString outcome;
        if (!backup.isEmpty()) {
            const std::error_code restore = bin.Rename(backup, bin, Bank1_Name());
            outcome = restore ? QStringLiteral("%1 could not be put back: %2")
                                    .arg(Native(bank1_path), Error_Text(restore))
                              : QStringLiteral("%1 was put back as it was.").arg(Native(bank1_path));
        } else if (old_bytes) {
            try {
                Write_File_In(bin, Bank1_Name(), *old_bytes, Write_Place::Project);
                outcome = QStringLiteral("%1 was put back as it was.").arg(Native(bank1_path));
            } catch (const Project_Error& restore_error) {
                outcome = restore_error.Message();
            }
        } else {
            const std::error_code removed = bin.Remove(Bank1_Name());
            outcome = removed ? QStringLiteral("The new %1 could not be removed: %2")
                                    .arg(Native(bank1_path), Error_Text(removed))
                              : QStringLiteral("The new %1 was removed.").arg(Native(bank1_path));
            if (had_bank1 && !removed) {
                outcome += QStringLiteral(" The old one was larger than a parameter bank and was not kept.");
            }
        }
        remove_temporaries();
        throw Project_Error(QStringLiteral("Cannot write the file %1: %2 %3")
                                .arg(Native(bank2_path), Error_Text(error), outcome));
    }
    if (!backup.isEmpty()) {
        bin.Remove(backup);
    }
    if (const std::error_code error = bin.Sync()) {
        throw Project_Error(QStringLiteral("The new device images are in %1, but the folder could not be "
                                           "stored on the disk: %2")
                                .arg(Native(bin.Path()), Error_Text(error)));
    }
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
    const QString bank1_path = Bank1_Path(project_path);
    // Everything below is relative to the project folder and its bin, both opened without following a
    // link: replacing either by a link while the compile runs cannot move a write out of the project.
    const Open_Folder project = Open_Folder::Open(QDir::cleanPath(project_path), false, bank1_path);
    const Open_Folder bin = Open_Bin(project);
    Check_File_Target(bin, Bank1_Name(), Write_Place::Project);
    Check_File_Target(bin, Bank2_Name(), Write_Place::Project);

    // What an interrupted compile left goes first.
    Recover_Interrupted_Compiles(project, bin);
    Remove_Temporaries_Of(bin, Bank1_Name());
    Remove_Temporaries_Of(bin, Bank2_Name());

    if (!Exchange_Bin(project, bin, banks)) {
        Replace_In_Place(bin, banks);
    }
}

} // namespace quillan
