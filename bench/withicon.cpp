// velmorathreckoner's start with a desktop file name and a window icon, to weigh what the two
// cost the start. withicon [theme|embedded|48|name]: the icon from the icon theme with an
// embedded fallback (all eight sizes), the embedded one alone, the theme's 48-pixel icon alone,
// or only the desktop file name.
#include "form1.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    WarmUpStart(argc, argv);
    QApplication app(argc, argv);
    const QString how = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("theme");
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmorath.Reckoner"));
    Form1 window;
    const QIcon embedded(QStringLiteral(":/icon/velmorathreckoner.png"));
    if (how == QLatin1String("theme"))
        window.setWindowIcon(QIcon::fromTheme(QStringLiteral("velmorathreckoner"), embedded));
    else if (how == QLatin1String("embedded"))
        window.setWindowIcon(embedded);
    else if (how == QLatin1String("48"))
        window.setWindowIcon(QIcon(QIcon::fromTheme(QStringLiteral("velmorathreckoner"))
                                       .pixmap(48, 48)));
    window.show();
    return app.exec();
}
