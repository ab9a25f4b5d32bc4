# Dear ImGui for the window's insight panel: Debian ships the library, and its SDL and
# SDL_Renderer backends only as example sources, which are compiled in here.
if(CODON_WITH_SDL)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  set(IMGUI_BACKENDS_DIR "/usr/share/doc/libimgui-dev/examples/backends" CACHE PATH
      "Folder of Dear ImGui's backend sources")
  add_library(codon_imgui_backends STATIC
    ${IMGUI_BACKENDS_DIR}/imgui_impl_sdl.cpp ${IMGUI_BACKENDS_DIR}/imgui_impl_sdlrenderer.cpp)
  target_include_directories(codon_imgui_backends PUBLIC /usr/include/imgui/backends)
  target_link_libraries(codon_imgui_backends PUBLIC PkgConfig::IMGUI PkgConfig::SDL2)
  # Someone else's code: its warnings are not ours to mend.
  target_compile_options(codon_imgui_backends PRIVATE -w)
  target_link_libraries(codon_sdl_libraries INTERFACE codon_imgui_backends)
  set_target_properties(codon_imgui_backends PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
