# Where the program looks for the window module when it is not beside the program: the folder
# install.cmake puts it in, below the library folder of the prefix.
if(TARGET codon_window)
  target_compile_definitions(codon_app PRIVATE
    CODON_WINDOW_MODULE_DIR="${CMAKE_INSTALL_FULL_LIBDIR}/codon-garden/modules"
    CODON_WINDOW_MODULE_RELATIVE_DIR="${CODON_WINDOW_MODULE_RELATIVE_DIR}")
endif()
