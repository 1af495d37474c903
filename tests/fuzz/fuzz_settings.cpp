// The settings file at start-up: whatever the file holds, loading gives settings or a notice, never a
// crash.

#include "core/shell/application_state.h"
#include "core/shell/settings_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillan::fuzz::Start_Qt();
    quillan::Application_State state;
    state.Exe_Path = quillan::fuzz::Scratch_Folder();
    quillan::fuzz::Write_Scratch_File(quillan::Settings_File_Path(state),
                                      quillan::fuzz::Input_Bytes(data, size));
    quillan::Load_Settings(state);
    return 0;
}
