// The sub-commands of codon-garden, each given the arguments after its name.
#pragma once

#include <string>
#include <vector>

namespace codon {

using Arguments = std::vector<std::string>;

// The usage lines of every sub-command, for --help.
const char* commandSummary();

// codon-garden [OPTIONS] [DNA-FILE]: the interactive evolution, in a window or headless.
int runInteractiveCommand(const Arguments& arguments);
// codon-garden score FILE... | --dna TEXT
int runScoreCommand(const Arguments& arguments);
// codon-garden evolve FILE [--trials N] [--record [LOG]] [--save NAME] [--quiet]
int runEvolveCommand(const Arguments& arguments);
// codon-garden search [GENE...] [--random N --length L --seed S] --trials T [--jobs J]
// [--out DIR] [--shard I/N]
int runSearchCommand(const Arguments& arguments);
// codon-garden render FILE -o OUT.png [--scale N] | render --sheet LOG -o OUT.png
int runRenderCommand(const Arguments& arguments);
// codon-garden plot LOG -o OUT.svg|OUT.png
int runPlotCommand(const Arguments& arguments);
// codon-garden extract LOG --generation N -o NAME.DNA
int runExtractCommand(const Arguments& arguments);

}  // namespace codon
