/*
 * Hands RunProgram a window factory and returns its result as exit code.
 */
#include "form1.h"
#include "sessionstart.h"

int main(int argc, char *argv[])
{
    // A factory, since no QWidget may be constructed before the QApplication.
    return RunProgram(argc, argv,
                      {.icon = "rostertally", .desktopFile = "org.velmorath.RosterTally"},
                      []() -> std::unique_ptr<QWidget> { return std::make_unique<Form1>(); });
}
