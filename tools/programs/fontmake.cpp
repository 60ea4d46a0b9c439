// fontmake [-t] <TrueType name> <points> <output> [font name] [styles] [colour] [extra spacing]:
// rasterises a TrueType face into a bitmap font, or writes a TrueType font description.
#include "tools/font/BitmapFontBuilder.h"

int main(int argc, char** argv) { return BitmapFontBuilderMain(argc, argv); }
