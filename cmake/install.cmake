# Install rules of the VORLIK tools.
#
#   include(cmake/install.cmake)       at the end of the root CMakeLists.txt
#
# Native builds install the programs into bin, their manual pages
# (compressed with gzip where it is found) into the man1 directory, and the
# README and the licence into the documentation directory
# (share/doc/vorlik-tools). A Windows build puts the .exe programs, the
# README and the licence side by side at the top of the install tree, which
# is the layout of the Windows zip.
include_guard(GLOBAL)

# The Debian name of the package, also the name of its documentation
# directory; a user's -DCMAKE_INSTALL_DOCDIR=... still wins.
set(CMAKE_INSTALL_DOCDIR "share/doc/vorlik-tools" CACHE PATH
    "Documentation directory (DATAROOTDIR/doc/vorlik-tools)")
include(GNUInstallDirs)

get_filename_component(VORLIK_SOURCE_TOP "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(VORLIK_PROGRAMS "")
foreach(program dbfcat prismcat z80start)
  if(TARGET ${program})
    list(APPEND VORLIK_PROGRAMS ${program})
  endif()
endforeach()

if(WIN32)
  set(vorlik_bin_dir .)
  set(vorlik_doc_dir .)
else()
  set(vorlik_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(vorlik_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()

foreach(program IN LISTS VORLIK_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION ${vorlik_bin_dir})
endforeach()

if(NOT WIN32)
  find_program(VORLIK_GZIP gzip)
  set(vorlik_man_pages "")
  foreach(program IN LISTS VORLIK_PROGRAMS)
    set(page "${VORLIK_SOURCE_TOP}/man/${program}.1")
    if(NOT EXISTS "${page}")
      message(WARNING "no manual page ${page} for ${program}")
      continue()
    endif()
    if(VORLIK_GZIP)
      # -n: no name or time stamp inside, so the package is reproducible.
      set(packed "${CMAKE_BINARY_DIR}/man/${program}.1.gz")
      add_custom_command(
        OUTPUT "${packed}"
        COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${CMAKE_BINARY_DIR}/man/${program}.1"
        COMMAND ${VORLIK_GZIP} -9 -n -f "${CMAKE_BINARY_DIR}/man/${program}.1"
        DEPENDS "${page}"
        COMMENT "Compressing the manual page ${program}.1"
        VERBATIM)
      list(APPEND vorlik_man_pages "${packed}")
    else()
      list(APPEND vorlik_man_pages "${page}")
    endif()
  endforeach()
  if(vorlik_man_pages)
    add_custom_target(vorlik_man_pages ALL DEPENDS ${vorlik_man_pages})
    install(FILES ${vorlik_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

install(FILES "${VORLIK_SOURCE_TOP}/README.md" "${VORLIK_SOURCE_TOP}/LICENSE"
        DESTINATION ${vorlik_doc_dir})
