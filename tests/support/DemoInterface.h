// The demo's interface data, made from its sources under demo/ by the project's writers once per
// test program: the resource file "DEFAULT.RES" (resmake's manifest, with its composed pictures
// and menu texts) and the fonts of "manager.cfg" (fontmake's list). Tests that show menus see the
// demo's own look.
#pragma once

#include <string>

namespace zrtest {

// Puts the demo's interface under "Data/Interface/" of the working folder (links to the one copy
// made for the program): "DEFAULT.RES" and "Fonts/" with the font table and its fonts. Answers the
// path of the resource file to attach; an empty path, after a test failure, when the data cannot
// be made.
std::string InstallDemoInterface();

}  // namespace zrtest
