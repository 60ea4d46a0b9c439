// tablemake <output folder> <source>...: writes the six design tables from readable record blocks.
#include "tools/tables/DesignTableWriter.h"

int main(int argc, char** argv) { return designtables::TableMakeMain(argc, argv); }
