/*
 * Defines the one shared links record, which starts with null services.
 */
#include "orrinvale/elements/VLElementLinks.h"

VLElementLinks VLElementLinks::mCurrent;
