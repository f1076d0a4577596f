#include "form1.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    WarmUpStart(argc, argv);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmorath.Reckoner"));
    Form1 window;
    window.show();
    return app.exec();
}
