# The display tests compare the built-in font with the Unifont file it was made from.
if(TARGET tests_display)
  target_compile_definitions(tests_display PRIVATE CODON_UNIFONT_JP_HEX="${UNIFONT_JP_HEX}")
endif()
