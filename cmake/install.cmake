# Install rules of the VORLIK tools.
#
#   include(cmake/install.cmake)       at the end of the root CMakeLists.txt
#
# Native builds install the programs into bin, their manual pages
# (compressed with gzip) into the man1 directory, and the user README, the
# licence, the Debian copyright file and changelog.Debian.gz into the
# documentation directory (share/doc/vorlik-tools), with the sample
# catalogues that make_samples writes, warajevo/, warajevo-dbase/ and
# rainbow/, in its examples/ folder to try the programs on. A Windows build
# puts the .exe programs, README.txt (the Windows text
# docs/windows-readme.txt), LICENSE.txt and the manual pages rendered as
# text (dbfcat.txt, ...) side by side at the top of the install tree, all
# with CR LF: the layout of the Windows zip.
#
# The manual pages get the package version and VORLIK_RELEASE_DATE in their
# headers. The user README is the part of README.md before its developers'
# part ("## For developers").
include_guard(GLOBAL)

# The Debian name of the package, also the name of its documentation
# directory; a user's -DCMAKE_INSTALL_DOCDIR=... still wins.
set(CMAKE_INSTALL_DOCDIR "share/doc/vorlik-tools" CACHE PATH
    "Documentation directory (DATAROOTDIR/doc/vorlik-tools)")
include(GNUInstallDirs)

get_filename_component(VORLIK_SOURCE_TOP "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(vorlik_doc_build "${CMAKE_BINARY_DIR}/doc")
set(VORLIK_PROGRAMS dbfcat prismcat z80start)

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

# The manual pages with the version and date filled in.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VORLIK_SOURCE_TOP}/README.md")
foreach(program IN LISTS VORLIK_PROGRAMS)
  configure_file("${VORLIK_SOURCE_TOP}/man/${program}.1" "${vorlik_doc_build}/${program}.1" @ONLY)
endforeach()

# The user README: README.md up to its developers' part.
file(READ "${VORLIK_SOURCE_TOP}/README.md" vorlik_readme)
string(FIND "${vorlik_readme}" "\n## For developers" vorlik_developers)
if(vorlik_developers LESS 0)
  message(FATAL_ERROR "README.md has no \"## For developers\" part")
endif()
string(SUBSTRING "${vorlik_readme}" 0 ${vorlik_developers} vorlik_readme)
file(WRITE "${vorlik_doc_build}/README.md" "${vorlik_readme}\n")

if(WIN32)
  find_program(VORLIK_GROFF groff REQUIRED)
  set(texts "")
  # README.txt is the Windows users' own text, not the README of the source.
  foreach(pair "docs/windows-readme.txt=README.txt" "LICENSE=LICENSE.txt")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    set(source "${VORLIK_SOURCE_TOP}/${from}")
    add_custom_command(
      OUTPUT "${vorlik_doc_build}/${to}"
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${vorlik_doc_build}/${to}
              -P "${VORLIK_SOURCE_TOP}/cmake/windows_text.cmake"
      DEPENDS "${source}" "${VORLIK_SOURCE_TOP}/cmake/windows_text.cmake"
      VERBATIM)
    list(APPEND texts "${vorlik_doc_build}/${to}")
  endforeach()
  foreach(program IN LISTS VORLIK_PROGRAMS)
    add_custom_command(
      OUTPUT "${vorlik_doc_build}/${program}.txt"
      COMMAND ${CMAKE_COMMAND} -DIN=${vorlik_doc_build}/${program}.1
              -DOUT=${vorlik_doc_build}/${program}.txt -DGROFF=${VORLIK_GROFF}
              -P "${VORLIK_SOURCE_TOP}/cmake/windows_text.cmake"
      DEPENDS "${vorlik_doc_build}/${program}.1" "${VORLIK_SOURCE_TOP}/cmake/windows_text.cmake"
      COMMENT "Rendering the manual page ${program}.1 as text"
      VERBATIM)
    list(APPEND texts "${vorlik_doc_build}/${program}.txt")
  endforeach()
  add_custom_target(vorlik_documents ALL DEPENDS ${texts})
  install(FILES ${texts} DESTINATION ${vorlik_doc_dir})
else()
  find_program(VORLIK_GZIP gzip REQUIRED)
  set(packed "")
  # -n: no name or time stamp inside, so the package is reproducible.
  foreach(program IN LISTS VORLIK_PROGRAMS)
    add_custom_command(
      OUTPUT "${vorlik_doc_build}/${program}.1.gz"
      COMMAND ${VORLIK_GZIP} -9 -n -c ${program}.1 > ${program}.1.gz
      WORKING_DIRECTORY "${vorlik_doc_build}"
      DEPENDS "${vorlik_doc_build}/${program}.1"
      COMMENT "Compressing the manual page ${program}.1")
    list(APPEND packed "${vorlik_doc_build}/${program}.1.gz")
  endforeach()
  add_custom_command(
    OUTPUT "${vorlik_doc_build}/changelog.Debian.gz"
    COMMAND ${VORLIK_GZIP} -9 -n -c "${VORLIK_SOURCE_TOP}/cmake/debian/changelog"
            > changelog.Debian.gz
    WORKING_DIRECTORY "${vorlik_doc_build}"
    DEPENDS "${VORLIK_SOURCE_TOP}/cmake/debian/changelog")
  # The examples are written afresh whenever the sample builder changes.
  add_custom_command(
    OUTPUT "${vorlik_doc_build}/examples.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf examples
    COMMAND make_samples examples
    COMMAND ${CMAKE_COMMAND} -E touch examples.stamp
    WORKING_DIRECTORY "${vorlik_doc_build}"
    DEPENDS make_samples
    COMMENT "Writing the sample catalogues as examples")
  add_custom_target(vorlik_documents ALL
    DEPENDS ${packed} "${vorlik_doc_build}/changelog.Debian.gz"
            "${vorlik_doc_build}/examples.stamp")
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES "${vorlik_doc_build}/README.md" "${VORLIK_SOURCE_TOP}/LICENSE"
                "${VORLIK_SOURCE_TOP}/cmake/debian/copyright"
                "${vorlik_doc_build}/changelog.Debian.gz"
          DESTINATION ${vorlik_doc_dir})
  install(DIRECTORY "${vorlik_doc_build}/examples" DESTINATION ${vorlik_doc_dir})
endif()
