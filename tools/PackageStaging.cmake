# Run by CPack on the staged files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS), doing what Debian's helpers would do: every ELF
# file is stripped as dh_strip strips it, without the .comment and .note
# sections that CPack's own strip leaves and lintian counts as unneeded, and
# the package's lintian overrides go where lintian looks for them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_ARCWRIGHT_STRIP}" --remove-section=.comment
                            --remove-section=.note --strip-unneeded "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
  endif()
endforeach()
set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
configure_file("${CPACK_ARCWRIGHT_SOURCE_DIR}/data/debian/lintian-overrides" "${overrides}/arcwright"
               COPYONLY)
