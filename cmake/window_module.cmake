# The window module is installed in a folder of the program's own under the library folder,
# where the program looks for it when it is not beside the program.
if(TARGET codon_window)
  include(GNUInstallDirs)
  target_compile_definitions(codon_app PRIVATE
    CODON_WINDOW_MODULE_DIR="${CMAKE_INSTALL_FULL_LIBDIR}/codon-garden"
    CODON_WINDOW_MODULE_RELATIVE_DIR="${CMAKE_INSTALL_LIBDIR}/codon-garden")
  target_link_libraries(codon_app PUBLIC ${CMAKE_DL_LIBS})
  install(TARGETS codon_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/codon-garden)
endif()
