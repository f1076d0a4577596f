#include "form1.h"
#include "sessionplatform.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ChooseSessionPlatform(argc, argv);
    WarmUpStart(argc, argv);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmorath.Reckoner"));
    Form1 window;
    window.show();
    return app.exec();
}
