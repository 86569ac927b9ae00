// korvane-sim under node (the wasm preset): the plug-in is linked in. Under
// Asyncify the status main returns is lost once the script's fiber has run,
// so it leaves through std::exit.
#include <cstdlib>

#include "sim/app/runner.h"

int main(int argc, char** argv) {
    std::exit(SimMain(argc, argv));
}
