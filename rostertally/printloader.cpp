/*
 * Looks for the printing module in two folders at run time and keeps the function table its entry
 * point returns for later calls.
 */
#include "printing.h"

#include <QCoreApplication>
#include <QLibrary>

const Printing *LoadPrinting(QString *error)
{
    // Stays null after a failed load, so the next call searches again.
    static const Printing *printing = nullptr;
    if (printing)
        return printing;
    // Beside the program in the build, under the library folder once installed.
    const QString programs = QCoreApplication::applicationDirPath();
    // When both folders fail, the second one's reason replaces the first.
    for (const QString &folder :
         {programs, programs + QStringLiteral("/../" PRINTING_MODULE_DIR)}) {
        // QLibrary's destructor does not unload the module, so its function pointers outlive this
        // loop.
        QLibrary module(folder + QStringLiteral("/rostertally-printing"));
        using Entry = const Printing *(*)();
        if (auto entry = reinterpret_cast<Entry>(module.resolve("RostertallyPrinting")))
            return printing = entry();
        *error = module.errorString();
    }
    *error =
        QCoreApplication::translate("Printing", "Printing is not available here: %1").arg(*error);
    return nullptr;
}
