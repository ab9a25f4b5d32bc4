# The lineage kept beside a run: every accepted individual as an edit of its parent, and the
# branches and saves asked for from it.
file(GLOB LINEAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/lineage/*.cpp)
add_library(codon_lineage STATIC ${LINEAGE_SOURCES} ${EMPTY_SOURCE})
target_link_libraries(codon_lineage PUBLIC codon_core Threads::Threads)
target_link_libraries(codon_app PUBLIC codon_lineage)
if(TARGET codon_bench)
  target_link_libraries(codon_bench PRIVATE codon_lineage)
endif()
