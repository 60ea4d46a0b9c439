/*
 * Holds the shared instance pointer, null until something sets it.
 */
#include "orrinvale/mapview/VLDrawManagerInterface.h"

VLDrawManagerInterface* VLDrawManagerInterface::mpDrawManager = nullptr;
