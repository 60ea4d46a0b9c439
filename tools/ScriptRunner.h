// A runner for trying scripts by hand: loads a ".scb" through the game's loader, binds a class,
// calls a function with arguments and prints its result.
//
//     scbrun <file.scb> <Class> <Function> [arguments...]
//
// An argument with a '.', an exponent, "inf" or "nan" is pushed as a float, any other as a
// 32-bit integer (decimal, "010" is ten, or 0x hexadecimal). The result is printed both as an integer and as
// the float of the same bits. No natives are installed: a NativeCall ends the call with a report.
#ifndef TOOLS_SCRIPTRUNNER_H
#define TOOLS_SCRIPTRUNNER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Runs the command line (without the program name). 0 when the function ran, 1 when the
// class or function is missing, 2 for a bad command line.
int RunScript(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

int ScriptRunnerMain(int argc, char** argv);

#endif
