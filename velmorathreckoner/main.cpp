/*
 * Passes the command line, the program's names and a maker of the Form1 window to RunProgram.
 */
#include "form1.h"
#include "sessionstart.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv,
                      {.icon = "velmorathreckoner", .desktopFile = "org.velmorath.Reckoner"},
                      []() -> std::unique_ptr<QWidget> { return std::make_unique<Form1>(); });
}
