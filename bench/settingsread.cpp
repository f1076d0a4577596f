// The bare window under GNOME without Qt's GTK theme (not aware of the desktop, as the programs'
// start makes Qt there), reading GNOME's four settings the two ways there are: "gsettings"
// through GIO's GSettings (libgio loaded for it, with the dconf backend GNOME has) before the
// application object, "portal" through the desktop portal's ReadAll on Qt's own session bus
// connection after it; "none" reads nothing. The settings are read, not used: what differs is
// the reading alone.
#include <gio/gio.h> // before Qt's headers, whose "signals" GLib's headers use as a name

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>

#include <dlfcn.h>
#include <cstdio>
#include <cstring>

namespace {

int ReadThroughGsettings()
{
    void *gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!gio)
        return 0;
#define SYMBOL(name) const auto name##_ = reinterpret_cast<decltype(&name)>(dlsym(gio, #name))
    SYMBOL(g_settings_schema_source_get_default);
    SYMBOL(g_settings_schema_source_lookup);
    SYMBOL(g_settings_schema_has_key);
    SYMBOL(g_settings_schema_unref);
    SYMBOL(g_settings_new_full);
    SYMBOL(g_settings_get_string);
    SYMBOL(g_settings_get_boolean);
    SYMBOL(g_free);
    SYMBOL(g_object_unref);
#undef SYMBOL
    GSettingsSchemaSource *source = g_settings_schema_source_get_default_();
    if (!source)
        return 0;
    int read = 0;
    if (GSettingsSchema *schema =
            g_settings_schema_source_lookup_(source, "org.gnome.desktop.interface", TRUE)) {
        GSettings *settings = g_settings_new_full_(schema, nullptr, nullptr);
        for (const char *key : {"font-name", "color-scheme", "gtk-theme"}) {
            if (g_settings_schema_has_key_(schema, key)) {
                g_free_(g_settings_get_string_(settings, key));
                ++read;
            }
        }
        g_object_unref_(settings);
        g_settings_schema_unref_(schema);
    }
    if (GSettingsSchema *schema =
            g_settings_schema_source_lookup_(source, "org.gnome.desktop.a11y.interface", TRUE)) {
        GSettings *settings = g_settings_new_full_(schema, nullptr, nullptr);
        g_settings_get_boolean_(settings, "high-contrast");
        ++read;
        g_object_unref_(settings);
        g_settings_schema_unref_(schema);
    }
    return read;
}

int ReadThroughPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadAll"));
    call << QStringList{QStringLiteral("org.gnome.desktop.interface"),
                        QStringLiteral("org.gnome.desktop.a11y.interface"),
                        QStringLiteral("org.freedesktop.appearance")};
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage ? 4 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *way = argc > 1 ? argv[1] : "none";
    QGuiApplication::setDesktopSettingsAware(false);
    int read = 0;
    if (std::strcmp(way, "gsettings") == 0)
        read = ReadThroughGsettings();
    QApplication app(argc, argv);
    if (std::strcmp(way, "portal") == 0)
        read = ReadThroughPortal();
    if (std::strcmp(way, "none") != 0 && read != 4) {
        std::fprintf(stderr, "settingsread: %s read %d of the 4 settings\n", way, read);
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(608, 336);
    QLabel label(QStringLiteral("A bare Qt window"), &window);
    label.move(16, 16);
    window.show();
    return app.exec();
}
