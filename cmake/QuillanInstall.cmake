# Installing Quillan gives a portable folder: the programs side by side at its top, with MASTER and
# LANGUAGE beside them, because every program keeps its data beside its executable. On Linux the Qt
# libraries and platform plugins travel along in lib/ and plugins/ (see QuillanPackage.cmake).
#
# A program joins the folder with one line after its add_executable():
#     quillan_install_program(<target>)

include_guard(GLOBAL)

if(UNIX AND NOT APPLE)
    option(QUILLAN_BUNDLE_QT "Install the Qt libraries and platform plugins into the installed folder" ON)
else()
    set(QUILLAN_BUNDLE_QT OFF)
endif()

function(quillan_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION .)
    if(QUILLAN_BUNDLE_QT)
        # The bundled libraries sit in lib/ beside the executable, wherever the folder is unpacked.
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
    endif()
    set_property(GLOBAL APPEND PROPERTY QUILLAN_INSTALLED_PROGRAMS ${target})
endfunction()
