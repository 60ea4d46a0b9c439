// Writes the level descriptions and their resource archive from readable sources: for each level
// its ".red" file ("VLLevel" + identifier + ".red") and, for all of them, the archive
// "Level.res" of their texts and pictures, made through the description manager's editing calls
// on the level resource archive, then saved by the manager and the archive. A source holds one
// record a line, read as the data tools' manifests are (tools/ManifestText.h):
//
//   level <identifier>                 the level the next lines describe: its identifier's
//                                      characters as in its file name ("T1"), 1 to 4 of them
//   mission <picture> <text> <short text> <third text>
//                                      the mission description: strings 0 (shown with string 2
//                                      in the description window), 1 (the short description), 2
//   briefing <text>                    the next short briefing (string n of the n-th line)
//   won <text>, lost <text>            the next debriefing of a won or a lost mission
//   popup <picture or number> <text>   the next pop-up text with its picture
//   dialogue <number> <sample> <portrait picture or number> <text>
//                                      the next sentence of the dialogue, spoken from the sample
//                                      (a file name, relative to the text folder)
//
// Texts are UTF-8. A picture is a manifest picture (a file relative to the source's folder,
// "fill:", "compose:"...), made into a record of the archive once per picture word; a number is a
// resource identifier kept as it is (0: no picture). Records take identifiers from kArchiveBase
// on, clear of the interface's and the exclamations' resource files. Every level must pass the
// manager's integrity check (mission text and picture, won and lost debriefings, a short
// briefing, the dialogues' samples present in the text folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leveldescription {

// The first identifier of the archive's records.
inline constexpr uint32_t kArchiveBase = 10000;
// The archive's file name in the text folder.
inline constexpr const char* kArchiveName = "Level.res";

// Writes every level of the sources, and the archive, into the text folder. False with the
// reason (naming the source and its line) when a source cannot be read, a level fails its check
// or a file cannot be written; the working folder is the same afterwards.
bool Build(const std::vector<std::string>& sources, const std::string& textFolder, std::string& error);

// descmake <text folder> <source>...: the command line of Build. 0 when written, 1 on failure (the
// reason goes to the error stream), 2 for a wrong command line.
int DescMakeMain(int argc, char** argv);

}  // namespace leveldescription
