# What `cmake --install` puts where, by the GNU directory conventions: the program, its man
# page, desktop entry, icons, gene-file type, software-centre listing and bash completion, the
# bundled samples, the README and licences; and `uninstall`, which takes away what was put.
include(GNUInstallDirs)
# Two parts, packaged apart: the program with everything the batch commands and the desktop need
# ("program"), and the window module with its SDL and X libraries ("window"), which a cluster
# node goes without.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
set(CODON_WINDOW_MODULE_RELATIVE_DIR ${CMAKE_INSTALL_LIBDIR}/codon-garden/modules)

# Where the program looks for the samples when it is not installed beside them.
target_compile_definitions(codon_app PRIVATE
  CODON_INSTALLED_SAMPLES="${CMAKE_INSTALL_FULL_DATADIR}/codon-garden/samples")

set(CODON_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(CODON_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
# The documentation folder is named after the program, not after the CMake project.
set(CODON_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/codon-garden)
set(CODON_APP_ID io.github.codongarden.CodonGarden)
# The README's pictures as the software centre fetches them: the repository's raw files.
set(CODON_RAW_URL "https://raw.githubusercontent.com/codongarden/codon-garden/main")
find_program(GZIP_PROGRAM gzip REQUIRED)

# The icons are the creature of NUKL.DNA drawn by the program itself, in the sizes of the
# hicolor theme.
set(CODON_ICON_SIZES 16 22 24 32 48 64 128 256)
set(CODON_ICONS)
foreach(size ${CODON_ICON_SIZES})
  set(icon ${CODON_GENERATED}/icons/${size}x${size}/codon-garden.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CODON_GENERATED}/icons/${size}x${size}
    COMMAND codon-garden render ${CMAKE_CURRENT_SOURCE_DIR}/samples/NUKL.DNA --icon ${size} -o ${icon}
    DEPENDS codon-garden ${CMAKE_CURRENT_SOURCE_DIR}/samples/NUKL.DNA
    COMMENT "Drawing the ${size} px icon with codon-garden render")
  list(APPEND CODON_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The changelog and copyright file Debian keeps beside the documentation; the changelog is
# compressed, -n leaving the date out so that builds repeat.
configure_file(${CODON_DIST}/changelog.in ${CODON_GENERATED}/changelog @ONLY)
configure_file(${CODON_DIST}/copyright.in ${CODON_GENERATED}/copyright @ONLY)
add_custom_command(
  OUTPUT ${CODON_GENERATED}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${CODON_GENERATED}/changelog > ${CODON_GENERATED}/changelog.gz
  DEPENDS ${CODON_GENERATED}/changelog
  COMMENT "Compressing the changelog")
configure_file(${CODON_DIST}/${CODON_APP_ID}.metainfo.xml.in
  ${CODON_GENERATED}/${CODON_APP_ID}.metainfo.xml @ONLY)

add_custom_target(codon_install_files ALL DEPENDS ${CODON_ICONS} ${CODON_GENERATED}/changelog.gz)

install(TARGETS codon-garden RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, in a folder of the program's own below the library folder (one level
# further down, so that the package's scripts do not take it for a shared library to register).
if(TARGET codon_window)
  install(TARGETS codon_window LIBRARY DESTINATION ${CODON_WINDOW_MODULE_RELATIVE_DIR} COMPONENT window)
  # A package of its own keeps its own copyright and changelog, as Debian asks of every package.
  install(FILES ${CODON_GENERATED}/copyright ${CODON_GENERATED}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/codon-garden-window COMPONENT window)
endif()
# The desktop entry starts the program through a launcher that gives it a working folder.
install(PROGRAMS ${CODON_DIST}/codon-garden-desktop
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/codon-garden)
install(FILES ${CODON_DIST}/codon-garden.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME codon-garden)
install(FILES ${CODON_DIST}/codon-garden-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME codon-garden.xml)
install(FILES ${CODON_GENERATED}/${CODON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB CODON_SAMPLES ${CMAKE_CURRENT_SOURCE_DIR}/samples/*.DNA)
install(FILES ${CODON_SAMPLES} DESTINATION ${CMAKE_INSTALL_DATADIR}/codon-garden/samples)
install(FILES README.md LICENSE UNIFONT-NOTICE ${CODON_GENERATED}/copyright ${CODON_GENERATED}/changelog.gz
  DESTINATION ${CODON_DOCDIR})
# The README's pictures, so that its links hold in the installed copy.
install(DIRECTORY docs DESTINATION ${CODON_DOCDIR})

# The desktop entry and the man page name installed paths, known only when installing, under
# the prefix in force then (cmake --install --prefix, or the package's /usr). Each install
# configures them in a folder of its own, so that installs into two prefixes at once do not
# meet, and installs them with file(INSTALL), which lists them in install_manifest.txt.
install(CODE "
  string(SHA1 codon_stage \"\$ENV{DESTDIR}|\${CMAKE_INSTALL_PREFIX}\")
  set(codon_stage \"${CODON_GENERATED}/install-\${codon_stage}\")
  set(CODON_DESKTOP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/codon-garden/codon-garden-desktop\")
  set(CODON_SAMPLES_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/codon-garden/samples\")
  set(CODON_DOC_DIR \"\${CMAKE_INSTALL_PREFIX}/${CODON_DOCDIR}\")
  set(CODON_DESKTOP_ENTRY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/codon-garden.desktop\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(${CODON_DIST}/codon-garden.desktop.in \"\${codon_stage}/codon-garden.desktop\" @ONLY)
  # In the man page a long path may break after any slash (\\: marks where), not hyphenated.
  foreach(path CODON_DESKTOP_LAUNCHER CODON_SAMPLES_DIR CODON_DOC_DIR CODON_DESKTOP_ENTRY)
    string(REPLACE / /\\\\: \${path} \"\${\${path}}\")
  endforeach()
  set(CODON_BUG_URL \"${CODON_BUG_URL}\")
  configure_file(${CODON_DIST}/codon-garden.1.in \"\${codon_stage}/codon-garden.1\" @ONLY)
  execute_process(COMMAND ${GZIP_PROGRAM} -9nf \"\${codon_stage}/codon-garden.1\" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
    TYPE FILE FILES \"\${codon_stage}/codon-garden.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
    TYPE FILE FILES \"\${codon_stage}/codon-garden.1.gz\")
  file(REMOVE_RECURSE \"\${codon_stage}\")")

# Last of the install rules. A staged install (DESTDIR, the package) leaves the shared databases
# to the system's own triggers; an install in place tells them at once, so that the gene-file
# type and the desktop entry's claim to it are known without a new login, and records what it
# wrote, one list per prefix, for uninstall. (install_manifest.txt will not do: CPack's staged
# install overwrites it with /usr paths.)
set(CODON_INSTALL_RECORDS ${CMAKE_CURRENT_BINARY_DIR}/installed)
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(CODON_DATA_ROOT \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/desktop_databases.cmake.in)
    set(CODON_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/install_record.cmake.in)
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" codon_written)
    file(WRITE \"${CODON_INSTALL_RECORDS}/\${codon_record}\" \"\${codon_written}\\n\")
  endif()")

# `make uninstall PREFIX=...` (cmake --build BUILD --target uninstall for the configured prefix):
# removes every file the last install into that prefix wrote, the program's own emptied folders,
# and brings the shared databases up to date.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DCODON_PREFIX=${CMAKE_INSTALL_PREFIX} -DCODON_RECORDS=${CODON_INSTALL_RECORDS}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake.in
  COMMENT "Removing what the last install into ${CMAKE_INSTALL_PREFIX} wrote")

if(CODON_WITH_TESTS)
  add_test(NAME install_into_a_scratch_prefix
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install_test.sh
            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(install_into_a_scratch_prefix PROPERTIES LABELS install TIMEOUT 120)
  add_test(NAME shell_scripts_pass_shellcheck
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/shell_lint_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(shell_scripts_pass_shellcheck PROPERTIES LABELS install TIMEOUT 120)
endif()
