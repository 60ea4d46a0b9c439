// Where the TrueType files named by the system are found. The system names its TrueType files
// by leaf name ("arial.ttf" for the console, the names in the TrueType font descriptions) and
// opens them from the working folder; the fonts that ship with the system are DejaVu, which
// stands in for every such name that the working folder does not hold.
#pragma once

#include <string>

class KXTrueTypeFiles {
public:
    KXTrueTypeFiles() = delete;

    // The folder of the DejaVu files.
    static constexpr const char* kFolder = "/usr/share/fonts/truetype/dejavu/";

    // The path to open for a name: the name itself when that file exists (its leaf's case
    // aside); else, for a name whose leaf ends in ".ttf" (in any case), the DejaVu face that
    // stands in for it: the monospaced face for Courier and Lucida Console names, the serif face
    // for Times names, the sans face otherwise, bold and oblique by the usual suffixes; else
    // the name unchanged, which then fails to open (so does a leaf that is only ".ttf").
    static std::string Resolve(const std::string& name);

    // Test seam: the folder the stand-ins are taken from (ending in '/'); empty restores kFolder.
    static void SetFolder(const std::string& folder);
};
