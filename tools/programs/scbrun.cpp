// scbrun <file.scb> <Class> <Function> [arguments...]: runs one function of a bytecode file.
#include "tools/ScriptRunner.h"

int main(int argc, char** argv) { return ScriptRunnerMain(argc, argv); }
