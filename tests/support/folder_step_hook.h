#pragma once

#include "core/base/open_folder.h"

#include <utility>

namespace quillan::test {

// Sets the hook that runs before every step of writing, for the life of the object.
class Folder_Step_Scope {
public:
    explicit Folder_Step_Scope(Folder_Step_Hook hook) { Set_Folder_Step_Hook(std::move(hook)); }
    ~Folder_Step_Scope() { Set_Folder_Step_Hook({}); }
    Folder_Step_Scope(const Folder_Step_Scope&) = delete;
    Folder_Step_Scope& operator=(const Folder_Step_Scope&) = delete;
};

} // namespace quillan::test
