# The recovery copy of the interactive program's reference, kept beside the run by a progress
# observer with a writing thread of its own.
file(GLOB RECOVERY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/recovery/*.cpp)
add_library(codon_recovery STATIC ${RECOVERY_SOURCES})
target_link_libraries(codon_recovery PUBLIC codon_core Threads::Threads)
target_link_libraries(codon_app PUBLIC codon_recovery)
