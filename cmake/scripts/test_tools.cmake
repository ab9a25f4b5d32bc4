# The outside programs that some tests drive (strace, Xvfb, xdotool, ...). A developer's own
# build may go without them: the configuration then names the tests it leaves out and why. With
# CODON_REQUIRE_TEST_TOOLS=ON, as `make test` and CI configure, a missing program stops the
# configuration with its name, so that no test is ever left out in silence.
option(CODON_REQUIRE_TEST_TOOLS "Stop the configuration when a program that a test drives is missing" OFF)

# codon_missing_test_tools(<tests> <missing>...): says that <tests> are left out for want of the
# programs or libraries <missing>, and with CODON_REQUIRE_TEST_TOOLS stops the configuration.
function(codon_missing_test_tools tests)
  list(JOIN ARGN ", " missing)
  if(CODON_REQUIRE_TEST_TOOLS)
    message(FATAL_ERROR "${tests} need ${missing}, not found. "
      "scripts/install-deps installs every tool the tests use; configure with "
      "-DCODON_REQUIRE_TEST_TOOLS=OFF to build without these tests.")
  endif()
  message(STATUS "${tests} left out: they need ${missing}")
endfunction()

# codon_find_test_tools(<result> <tests> <program>...): looks for each program and sets <result>
# to TRUE when all are found; otherwise to FALSE, through codon_missing_test_tools. The tests call
# their tools by name, so they are looked for on PATH alone, afresh at each configuration: a tool
# that CMake would find elsewhere, or that was found once and has gone since, would not run.
function(codon_find_test_tools result tests)
  set(missing)
  foreach(program ${ARGN})
    # find_program keeps a variable already set, so each program is looked for from nothing.
    unset(tool)
    find_program(tool ${program} PATHS ENV PATH NO_DEFAULT_PATH NO_CACHE)
    if(NOT tool)
      list(APPEND missing ${program})
    endif()
  endforeach()
  if(missing)
    codon_missing_test_tools("${tests}" ${missing})
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# codon_window_test_properties(<test> <timeout>): what every test on a virtual X display shares:
# the window label; one such test at a time (several windows driven by timing at once on a busy
# machine would test the machine more than the window); ctest's TIMEOUT, a safety net against a
# hung display and not a measure of speed; and the test's own deadline 20 seconds short of it.
# ctest ends a test at its TIMEOUT with SIGKILL, which leaves its program, display and scratch
# folder behind; at its own deadline the test ends itself, says so and cleans up.
function(codon_window_test_properties test timeout)
  math(EXPR own_deadline "${timeout} - 20")
  set_tests_properties(${test} PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT ${timeout}
    ENVIRONMENT CODON_WINDOW_TEST_SECONDS=${own_deadline})
endfunction()
