# What asyncify leaves uninstrumented in the page, one pattern an entry (emscripten's
# ASYNCIFY_REMOVE: C++ names with * for any text). The page's speed depends on it: a method left
# instrumented runs several times slower, and one left out that waits breaks the page. Read by
# cmake/web/CMakeLists.txt, and checked against src/ by the native build's tests
# (cmake/scripts/check_uninstrumented.cmake): a pattern whose class or function no longer exists
# fails them.
#
# The methods of the screen models and of the expression's sinks never wait: left
# uninstrumented, they run at full speed although the sinks are called indirectly. Patterns name
# the methods by their class, never by a parameter type, so that a function that waits and merely
# takes a screen is still instrumented. The allocator's operator new calls the new-handler
# indirectly, which the program never sets: left in, it would instrument every function that
# allocates, the reading of every mutant among them. So do the library's throws (std::terminate
# calls its handler indirectly). Of the shown trial's steps only the acceptance waits, for the
# bell; the panels' printing never does.
set(CODON_UNINSTRUMENTED
  codon::TextScreen::*
  codon::GraphicsPlane::*
  *ScreenSink::*
  codon::ResumingScorer::*
  codon::ResumingMutantScorer::*
  codon::LineageHistory::*
  codon::RunInsight::*
  operator.new*
  std::terminate*
  std::__2::__throw_*
  *ShownTrialStage::mutate*
  *ShownTrialStage::mutantMade*
  *ShownTrialStage::scoreMutant*
  *ShownTrialStage::mutantScored*
  codon::numberPrintText*
  codon::showStatus*
  codon::DeferredPanelText::*)
