# What the installed folder holds besides the programs, the Qt runtime bundled for Linux, and the
# release archive (cpack, or scripts/package.sh):
#
#   Quillan-<version>/
#     quillan  quillan-cli  Ethernet_Update  quillan-gateway-sim   the programs
#     MASTER/Sim40217.sim  LANGUAGE/*.lng *.bmp                    the data they find beside themselves
#     README.md  licenses/  quillan.desktop  quillan.svg  install-desktop-entry.sh
#     qt.conf  lib/  plugins/                                      the bundled Qt (Linux)

include_guard(GLOBAL)

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/src/core/nmea/data/LICENSE DESTINATION licenses
        RENAME canboat-PGN-data-LICENSE.txt)
# The project's own licence, once the repository holds one.
foreach(name LICENSE LICENSE.txt LICENSE.md COPYING)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${name})
        install(FILES ${CMAKE_SOURCE_DIR}/${name} DESTINATION licenses RENAME Quillan-${name})
    endif()
endforeach()

if(UNIX AND NOT APPLE)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillan.desktop ${CMAKE_SOURCE_DIR}/packaging/quillan.svg
            DESTINATION .)
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/install-desktop-entry.sh DESTINATION .)
endif()

if(QUILLAN_BUNDLE_QT)
    find_program(QUILLAN_PATCHELF patchelf)
    # The platform plugins: xcb for a desktop, offscreen for a run without a display (tests, the
    # updater started from a script); the GL integrations of xcb and the input methods (compose key,
    # IBus) so that typing accented letters works as it does in the desktop's other programs.
    set(quillan_qt_plugin_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
    set(quillan_qt_plugin_files "")
    set(quillan_qt_plugins
        platforms/libqxcb.so
        platforms/libqoffscreen.so
        xcbglintegrations/libqxcb-glx-integration.so
        xcbglintegrations/libqxcb-egl-integration.so
        platforminputcontexts/libcomposeplatforminputcontextplugin.so
        platforminputcontexts/libibusplatforminputcontextplugin.so
        # quillan-twin's CAN access: a real adapter through SocketCAN, the virtual bus for a try-out
        canbus/libqtsocketcanbus.so
        canbus/libqtvirtualcanbus.so)
    foreach(plugin IN LISTS quillan_qt_plugins)
        get_filename_component(folder "${plugin}" DIRECTORY)
        if(EXISTS "${quillan_qt_plugin_dir}/${plugin}")
            install(FILES "${quillan_qt_plugin_dir}/${plugin}" DESTINATION plugins/${folder})
            list(APPEND quillan_qt_plugin_files "${quillan_qt_plugin_dir}/${plugin}")
        elseif(folder STREQUAL "platforms")
            message(FATAL_ERROR "The Qt platform plugin ${quillan_qt_plugin_dir}/${plugin} is missing "
                                "(Debian: libqt6gui6); or configure with -DQUILLAN_BUNDLE_QT=OFF")
        endif()
    endforeach()
    # Qt looks for its plugins under the folder, never in the system's Qt, whose version may differ.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/qt.conf DESTINATION .)

    get_property(quillan_programs GLOBAL PROPERTY QUILLAN_INSTALLED_PROGRAMS)
    set(quillan_program_files "")
    foreach(program IN LISTS quillan_programs)
        list(APPEND quillan_program_files "$<TARGET_FILE:${program}>")
    endforeach()
    # Runs after every program and plugin above is in place (install rules run in the order written).
    install(CODE "
        set(QUILLAN_PROGRAM_FILES \"${quillan_program_files}\")
        set(QUILLAN_PLUGIN_FILES \"${quillan_qt_plugin_files}\")
        set(QUILLAN_PATCHELF \"${QUILLAN_PATCHELF}\")
        include(\"${CMAKE_SOURCE_DIR}/cmake/BundleRuntime.cmake\")")
endif()

# The release archive: one top folder Quillan-<version>/ in Quillan-<version>-Linux-x86_64.tar.gz.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME Quillan)
set(CPACK_PACKAGE_VENDOR Quillan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the KR40217 NMEA 2000 / MQTT gateway")
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_ARCHIVE_THREADS 0)
include(CPack)
