# Copies every file of SOURCE_DIR into DEST_DIR unless a file of that name is already there: a user's own
# edits of a shipped file beside the executable survive every rebuild.
file(MAKE_DIRECTORY "${DEST_DIR}")
file(GLOB shipped RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(name IN LISTS shipped)
    if(NOT EXISTS "${DEST_DIR}/${name}")
        file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${DEST_DIR}")
    endif()
endforeach()
