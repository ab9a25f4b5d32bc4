# The browser build has no iconv: the native build generates the code page 932 tables it reads,
# and builds the table-driven conversion here too so that tests can hold it against iconv,
# with the mapping of the page's keys that rests on it.
add_executable(make_charset_table tools/make_charset_table.cpp)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND make_charset_table ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp
  DEPENDS make_charset_table
  COMMENT "Building the code page 932 tables for the browser build")
add_library(codon_charset_table STATIC src/platform/web/charset_table.cpp src/platform/web/typed_key.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp)
target_include_directories(codon_charset_table PUBLIC src)
target_link_libraries(codon_app PUBLIC codon_charset_table)
