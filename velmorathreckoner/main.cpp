#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The window is drawn without OpenGL; loading the X11 GL integration only slows the start.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmorath.Reckoner"));
    Form1 window;
    window.show();
    return app.exec();
}
