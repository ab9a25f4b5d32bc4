# Every benchmark run once, for a few iterations, as a test: a benchmark that no longer builds
# its case or fails on it is found by the test run, not at the next measurement. The figures of
# so short a run mean nothing; `make bench` measures.
if(TARGET codon_bench AND CODON_WITH_TESTS)
  add_test(NAME benchmarks_run_once COMMAND codon_bench --benchmark_min_time=0.01)
  set_tests_properties(benchmarks_run_once PROPERTIES LABELS bench TIMEOUT 600)
endif()
