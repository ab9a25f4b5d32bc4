# The cluster recipes of docs/cluster.md run for real on this machine, over loopback only: GNU
# parallel over ssh to an sshd of the test's own, and a one-node Slurm cluster the test starts.
# They need root (sshd's privilege separation, slurmd) and the packages scripts/install-deps
# installs; the timeouts are a safety net against a daemon that hangs, not a measure of speed.
if(CODON_WITH_TESTS)
  add_test(NAME cluster_parallel_recipe
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cluster/parallel_recipe_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples
            ${CMAKE_CURRENT_SOURCE_DIR}/docs/cluster/parallel-search.sh)
  add_test(NAME cluster_slurm_recipe
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cluster/slurm_recipe_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples
            ${CMAKE_CURRENT_SOURCE_DIR}/docs/cluster/slurm-search.sbatch)
  set_tests_properties(cluster_parallel_recipe cluster_slurm_recipe PROPERTIES
    LABELS cluster TIMEOUT 600 SKIP_RETURN_CODE 77)
  # The page quotes the recipes that the two tests above run: whole, so that what a reader
  # copies is what was tested.
  add_test(NAME cluster_recipes_quoted_whole
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/cluster/recipes_quoted_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(cluster_recipes_quoted_whole PROPERTIES LABELS "cluster;docs" TIMEOUT 60)
endif()
