# What `cmake --install` puts where, by the GNU directory conventions: the program, its man
# page, desktop entry, icon and bash completion, the bundled samples, the README and licences.
include(GNUInstallDirs)

# Where the program looks for the samples when it is not installed beside them.
target_compile_definitions(codon_app PRIVATE
  CODON_INSTALLED_SAMPLES="${CMAKE_INSTALL_FULL_DATADIR}/codon-garden/samples")

set(CODON_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(CODON_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
# The documentation folder is named after the program, not after the CMake project.
set(CODON_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/codon-garden)

# Debian keeps man pages compressed; -n leaves the date out so that builds repeat.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${CODON_GENERATED}/codon-garden.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CODON_GENERATED}
  COMMAND ${GZIP_PROGRAM} -9nc ${CODON_DIST}/codon-garden.1 > ${CODON_GENERATED}/codon-garden.1.gz
  DEPENDS ${CODON_DIST}/codon-garden.1
  COMMENT "Compressing the man page")

# The icon is a creature drawn by the program itself.
add_custom_command(
  OUTPUT ${CODON_GENERATED}/codon-garden.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CODON_GENERATED}
  COMMAND codon-garden render ${CMAKE_CURRENT_SOURCE_DIR}/samples/NUKL.DNA --scale 1
          -o ${CODON_GENERATED}/codon-garden.png
  DEPENDS codon-garden ${CMAKE_CURRENT_SOURCE_DIR}/samples/NUKL.DNA
  COMMENT "Drawing the icon with codon-garden render")
add_custom_target(codon_install_files ALL
  DEPENDS ${CODON_GENERATED}/codon-garden.1.gz ${CODON_GENERATED}/codon-garden.png)

install(TARGETS codon-garden RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CODON_GENERATED}/codon-garden.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The desktop entry starts the program through a launcher that gives it a working folder; its
# path is known only when installing, under the prefix in force then (cmake --install --prefix,
# or the package's /usr).
install(PROGRAMS ${CODON_DIST}/codon-garden-desktop
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/codon-garden)
install(CODE "
  set(CODON_DESKTOP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/codon-garden/codon-garden-desktop\")
  configure_file(${CODON_DIST}/codon-garden.desktop.in
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/codon-garden.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/codon-garden.desktop\")")
install(FILES ${CODON_GENERATED}/codon-garden.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES ${CODON_DIST}/codon-garden.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME codon-garden)
file(GLOB CODON_SAMPLES ${CMAKE_CURRENT_SOURCE_DIR}/samples/*.DNA)
install(FILES ${CODON_SAMPLES} DESTINATION ${CMAKE_INSTALL_DATADIR}/codon-garden/samples)
install(FILES README.md LICENSE UNIFONT-NOTICE DESTINATION ${CODON_DOCDIR})
# The README's pictures, so that its links hold in the installed copy.
install(DIRECTORY docs DESTINATION ${CODON_DOCDIR})

if(CODON_WITH_TESTS)
  add_test(NAME install_into_a_scratch_prefix
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(install_into_a_scratch_prefix PROPERTIES LABELS install TIMEOUT 120)
endif()
