// The demo's interface data, made from its sources under demo/ by the project's writers: the
// resource file "DEFAULT.RES" (resmake's manifest, with its composed pictures and menu texts) and
// the fonts of "manager.cfg" (fontmake's list). Tests that show menus see the demo's own look. It
// is made once per build of the test program (by the first test process that asks; CTest runs each
// test in a process of its own) and kept in the build tree, keyed by its sources and the program.
#pragma once

#include <memory>
#include <string>

class KXResourceManager;
class KXThreadedInput;

namespace zrtest {

// Puts the demo's interface under "Data/Interface/" of the working folder (links to the one copy):
// "DEFAULT.RES" and "Fonts/" with the font table and its fonts. Answers the path of the resource
// file to attach; an empty path, after a test failure, when the data cannot be made.
std::string InstallDemoInterface();

// On an open screen: a resource manager with the demo's interface attached, and the input object
// with its cursor on the screen (its pictures come through that resource manager). False when a
// step fails.
bool AttachDemoInterface(std::unique_ptr<KXResourceManager>& resources, std::unique_ptr<KXThreadedInput>& input);

// The loading screen a mission shows while it loads, one dark shaded picture
// ("Data/Interface/Loading.pak"). False when it cannot be written.
bool WritePlainLoadingScreen();

}  // namespace zrtest
