// Stands in for the loader so that this variant links printing at build time: Qt Print Support
// and libcups are then mapped at start, as they were before printing became a module.
#include "printing.h"

extern "C" const Printing *RostertallyPrinting();

const Printing *LoadPrinting(QString *)
{
    return RostertallyPrinting();
}
