# The permission tests, skipped by their own programs when run as root, run once more as an
# ordinary user made for the purpose, so that CI, which runs as root, still runs them; from
# copies in that user's scratch folder, so that a build the user cannot reach runs them too.
if(CODON_WITH_TESTS)
  add_test(NAME permissions_as_an_ordinary_user
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_as_ordinary_user.sh $<TARGET_FILE:codon-garden>
            $<TARGET_FILE:tests_app>:EvolveCommand.SaveIntoARefusedFolderLeavesTheOldFile
            $<TARGET_FILE:tests_genefile>:ReadGeneFile.UnreadableFileIsRefused:WriteGeneFile.RefusedAccessLeavesTheOldFile
            $<TARGET_FILE:tests_recovery>:RecoveryCopyTest.TheFoldersMadeForTheCopyAreReadableByTheirOwnerOnly)
  set_tests_properties(permissions_as_an_ordinary_user PROPERTIES LABELS permissions SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
