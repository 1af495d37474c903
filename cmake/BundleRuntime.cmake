# Install-time step: copies the Qt libraries that the installed programs and plugins need into lib/,
# makes every bundled library and plugin look for its neighbours there, and puts the licence notices of
# what was copied into licenses/.
#
# In:  CMAKE_INSTALL_PREFIX (and DESTDIR), QUILLAN_PROGRAM_FILES and QUILLAN_PLUGIN_FILES (the built
#      programs and the system's plugin files they were installed from: their libraries are looked up
#      in the system, never in a lib/ left by an earlier install), QUILLAN_PATCHELF (path of patchelf).
#
# What travels along: Qt itself and the libraries that come with Qt and are missing or of another
# version on many distributions (ICU, double-conversion, PCRE2-16, BLAKE2, md4c, xkbcommon, the xcb
# utility libraries). The C and C++ runtime, X11 and the xcb protocol libraries, OpenGL/EGL, fontconfig,
# freetype, harfbuzz, libpng, GLib, D-Bus, Kerberos, libproxy and zlib stay the system's: they belong to
# the display, the graphics driver and the system's own services, and every desktop has them.
set(quillan_bundled
    "^libQt6[A-Za-z]+\\.so"
    "^libicu(data|i18n|uc)\\.so"
    "^libdouble-conversion\\.so"
    "^libpcre2-16\\.so"
    "^libb2\\.so"
    "^libmd4c\\.so"
    "^libxkbcommon(-x11)?\\.so"
    "^libxcb-(icccm|image|keysyms|render-util|util|cursor)\\.so")

if(NOT QUILLAN_PATCHELF)
    message(FATAL_ERROR "patchelf is needed to bundle the Qt libraries (Debian: apt-get install patchelf)")
endif()

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(lib_dir "${root}/lib")
file(MAKE_DIRECTORY "${lib_dir}")

file(GET_RUNTIME_DEPENDENCIES
     EXECUTABLES ${QUILLAN_PROGRAM_FILES}
     MODULES ${QUILLAN_PLUGIN_FILES}
     RESOLVED_DEPENDENCIES_VAR resolved
     UNRESOLVED_DEPENDENCIES_VAR unresolved
     PRE_INCLUDE_REGEXES ${quillan_bundled}
     PRE_EXCLUDE_REGEXES ".*")
if(unresolved)
    message(FATAL_ERROR "Libraries not found for the bundle: ${unresolved}")
endif()

set(sources ${QUILLAN_PLUGIN_FILES})
foreach(library IN LISTS resolved)
    # Copied under the name the programs ask for (the soname), with the content of the real file.
    get_filename_component(name "${library}" NAME)
    file(REAL_PATH "${library}" real)
    list(APPEND sources "${real}")
    file(COPY_FILE "${real}" "${lib_dir}/${name}" ONLY_IF_DIFFERENT)
    file(CHMOD "${lib_dir}/${name}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND "${QUILLAN_PATCHELF}" --set-rpath "\$ORIGIN" "${lib_dir}/${name}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB plugins "${root}/plugins/*/*.so")
foreach(plugin IN LISTS plugins)
    execute_process(COMMAND "${QUILLAN_PATCHELF}" --set-rpath "\$ORIGIN/../../lib" "${plugin}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
list(LENGTH resolved count)
message(STATUS "Bundled ${count} libraries into ${lib_dir}")

# Licence notices of the copied libraries and plugins: Debian keeps one copyright file per package,
# and the full licence texts those files point to in /usr/share/common-licenses.
find_program(dpkg_query dpkg-query)
if(dpkg_query)
    set(packages "")
    foreach(source IN LISTS sources)
        execute_process(COMMAND "${dpkg_query}" --search "${source}" OUTPUT_VARIABLE owner
                        RESULT_VARIABLE status ERROR_QUIET)
        if(status EQUAL 0 AND owner MATCHES "^([^:,]+)")
            list(APPEND packages "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    set(common_licenses "")
    foreach(package IN LISTS packages)
        set(copyright "/usr/share/doc/${package}/copyright")
        if(EXISTS "${copyright}")
            file(MAKE_DIRECTORY "${root}/licenses/third-party")
            file(COPY_FILE "${copyright}" "${root}/licenses/third-party/${package}.copyright")
            file(STRINGS "${copyright}" references REGEX "/usr/share/common-licenses/[A-Za-z0-9.+-]+")
            foreach(line IN LISTS references)
                string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" names "${line}")
                list(APPEND common_licenses ${names})
            endforeach()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES common_licenses)
    foreach(text IN LISTS common_licenses)
        string(REGEX REPLACE "[.]$" "" text "${text}")
        if(EXISTS "${text}" AND NOT IS_DIRECTORY "${text}")
            get_filename_component(name "${text}" NAME)
            file(MAKE_DIRECTORY "${root}/licenses/third-party/common-licenses")
            file(COPY_FILE "${text}" "${root}/licenses/third-party/common-licenses/${name}")
        endif()
    endforeach()
endif()
