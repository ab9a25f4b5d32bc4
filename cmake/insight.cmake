# What the window's insight panel gathers of a run, apart from any drawing.
file(GLOB INSIGHT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/insight/*.cpp)
add_library(codon_insight STATIC ${INSIGHT_SOURCES})
target_link_libraries(codon_insight PUBLIC codon_core)
target_link_libraries(codon_app PUBLIC codon_insight)
