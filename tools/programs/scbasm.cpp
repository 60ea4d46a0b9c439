// scbasm <source.sasm> <output.scb>: assembles a mission script into bytecode.
#include "tools/ScriptAssembler.h"

int main(int argc, char** argv) { return ScriptAssemblerMain(argc, argv); }
