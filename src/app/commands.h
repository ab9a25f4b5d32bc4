// The sub-commands of codon-garden, each given the arguments after its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/command_arguments.h"

namespace codon {

// codon-garden [OPTIONS] [DNA-FILE]: the interactive evolution, in a window or headless.
int runInteractiveCommand(const Arguments& arguments);
// codon-garden score [--terms] FILE... | --dna TEXT
int runScoreCommand(const Arguments& arguments);
// codon-garden evolve FILE [-n N] [--record[=LOG]] [--save NAME] [-q] [--random-state S]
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
// codon-garden history HISTORY | history export HISTORY [--from A] [--to B] -o LOG
int runHistoryCommand(const Arguments& arguments);

// The command of that name, or none.
using CommandRunner = int (*)(const Arguments& arguments);
CommandRunner findCommand(std::string_view name);
// Every command's name, in the order the help lists them.
const std::vector<std::string>& commandNames();

}  // namespace codon
