# Run by `cmake --install` (install(SCRIPT)), where CMAKE_INSTALL_PREFIX is
# the prefix being installed to: the desktop entry and the thumbnailer entry
# name the programs by their full installed paths, so they are written now
# and not at build time. DESTDIR (CPack's staging folder) is added by
# file(INSTALL) alone: the entries name the final paths.
# Set before it: ARCWRIGHT_DESKTOP_FILES (the writer), ARCWRIGHT_STAGE (a
# scratch folder in the build tree), ARCWRIGHT_BINDIR and ARCWRIGHT_DATADIR
# (relative to the prefix, or absolute).
cmake_path(ABSOLUTE_PATH ARCWRIGHT_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE bindir)
cmake_path(ABSOLUTE_PATH ARCWRIGHT_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE datadir)
string(REGEX REPLACE "(.)/$" "\\1" bindir "${bindir}")
file(REMOVE_RECURSE "${ARCWRIGHT_STAGE}")
execute_process(COMMAND "${ARCWRIGHT_DESKTOP_FILES}" "${ARCWRIGHT_STAGE}" "${bindir}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "arcwright-desktop-files failed for ${bindir}")
endif()
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE
     FILES "${ARCWRIGHT_STAGE}/applications/arcwright.desktop")
file(INSTALL DESTINATION "${datadir}/thumbnailers" TYPE FILE
     FILES "${ARCWRIGHT_STAGE}/thumbnailers/arcwright.thumbnailer")
file(INSTALL DESTINATION "${datadir}/mime/packages" TYPE FILE
     FILES "${ARCWRIGHT_STAGE}/mime/packages/arcwright-bsa.xml")
