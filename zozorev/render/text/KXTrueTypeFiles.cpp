#include "zozorev/render/text/KXTrueTypeFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "zozorev/core/KXFile.h"

namespace {

struct StandIn {
    const char* leaf;  // lower-case leaf name of the system's file
    const char* face;  // the DejaVu file in KXTrueTypeFiles::kFolder
};

const StandIn kStandIns[] = {
    {"arial.ttf", "DejaVuSans.ttf"},
    {"arialbd.ttf", "DejaVuSans-Bold.ttf"},
    {"ariali.ttf", "DejaVuSans-Oblique.ttf"},
    {"arialbi.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"cour.ttf", "DejaVuSansMono.ttf"},
    {"courbd.ttf", "DejaVuSansMono-Bold.ttf"},
    {"couri.ttf", "DejaVuSansMono-Oblique.ttf"},
    {"courbi.ttf", "DejaVuSansMono-BoldOblique.ttf"},
    {"lucon.ttf", "DejaVuSansMono.ttf"},
    {"times.ttf", "DejaVuSerif.ttf"},
    {"timesbd.ttf", "DejaVuSerif-Bold.ttf"},
    {"timesi.ttf", "DejaVuSerif-Italic.ttf"},
    {"timesbi.ttf", "DejaVuSerif-BoldItalic.ttf"},
};

const char* const kDefaultFace = "DejaVuSans.ttf";

std::string& Folder() {
    static std::string folder = KXTrueTypeFiles::kFolder;
    return folder;
}

}  // namespace

std::string KXTrueTypeFiles::Resolve(const std::string& name) {
    if (name.empty() || KXFile::Exists(name)) return name;
    const size_t slash = name.find_last_of("/\\");
    std::string leaf = name.substr(slash == std::string::npos ? 0 : slash + 1);
    std::transform(leaf.begin(), leaf.end(), leaf.begin(), [](unsigned char c) { return std::tolower(c); });
    // A leaf that is only the extension names no face: a description that could not be read
    // has no TrueType name, and its font must stay without one.
    if (leaf.size() <= 4 || leaf.compare(leaf.size() - 4, 4, ".ttf") != 0) return name;
    const auto standIn = std::find_if(std::begin(kStandIns), std::end(kStandIns),
                                      [&](const StandIn& entry) { return leaf == entry.leaf; });
    return Folder() + (standIn != std::end(kStandIns) ? standIn->face : kDefaultFace);
}

void KXTrueTypeFiles::SetFolder(const std::string& folder) { Folder() = folder.empty() ? kFolder : folder; }
