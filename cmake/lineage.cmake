# The lineage kept beside a run (the room itself is made with the others in CMakeLists.txt):
# the commands and the benchmarks reach it.
target_link_libraries(codon_app PUBLIC codon_lineage)
if(TARGET codon_bench)
  target_link_libraries(codon_bench PRIVATE codon_lineage)
endif()
