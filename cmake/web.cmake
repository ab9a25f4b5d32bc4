# The browser build has no iconv: the native build generates the code page 932 tables it reads.
# The parts of the browser front-end that need no browser (the table-driven conversion, the
# insight panel's JSON) are built here too, so that tests can hold them
# against iconv and the program's own figures.
add_executable(make_charset_table tools/make_charset_table.cpp)
target_include_directories(make_charset_table PRIVATE src)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND make_charset_table ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp
  DEPENDS make_charset_table
  COMMENT "Building the code page 932 tables for the browser build")
find_package(nlohmann_json 3 REQUIRED)
add_library(codon_web_portable STATIC src/frontends/web/charset_table.cpp src/frontends/web/insight_json.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/generated/charset_table_data.cpp)
target_include_directories(codon_web_portable PUBLIC src)
target_link_libraries(codon_web_portable PUBLIC codon_frontends_shared nlohmann_json::nlohmann_json)
target_link_libraries(codon_app PUBLIC codon_web_portable)
