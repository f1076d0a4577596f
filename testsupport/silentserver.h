#pragma once
// A server that takes connections and never speaks, for the tests of the questions the start
// puts to the session's servers; told to, it gives X's setup reply and nothing more.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A server that takes connections and never speaks: the kernel completes each connection into the
// listening socket's backlog, and nothing ever reads or writes it (a stalled forwarded display, a
// stuck Xwayland, a hung bus). Ended with the object.
class SilentServer
{
public:
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    ~SilentServer()
    {
        if (replier.joinable()) {
            close(wake[1]);
            replier.join();
            close(wake[0]);
        }
        for (const int fd : sockets)
            close(fd);
        if (!path.isEmpty())
            unlink(QFile::encodeName(path).constData());
        if (number > 0)
            unlink(LockPath(number).constData());
    }

    // An X display on TCP, as a forwarded one: DISPLAY=localhost:N, port 6000 + N, a number whose
    // Unix sockets nobody holds either (so that ":N" finds only this server).
    static std::unique_ptr<SilentServer> XOverTcp()
    {
        auto server = std::unique_ptr<SilentServer>(new SilentServer);
        for (int number = 10; number < 100; ++number) {
            if (!server->lock(number))
                continue;
            const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            const int abstract = Listen(QByteArray(1, '\0') + QFile::encodeName(path));
            if (abstract < 0 || QFile::exists(path)) {
                if (abstract >= 0)
                    close(abstract);
                server->unlock();
                continue;
            }
            close(abstract);
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(std::uint16_t(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                && listen(fd, 16) == 0) {
                server->sockets.push_back(fd);
                server->display = QStringLiteral("localhost:%1").arg(number);
                return server;
            }
            close(fd);
            server->unlock();
        }
        return nullptr;
    }

    // An X display on a Unix socket, as a local one: /tmp/.X11-unix/XN and the abstract socket of
    // that name, which libxcb tries first, both held by this server, so that no X server of the
    // machine takes the number meanwhile.
    static std::unique_ptr<SilentServer> XOnUnixSocket()
    {
        auto server = std::unique_ptr<SilentServer>(new SilentServer);
        mkdir("/tmp/.X11-unix", 01777);
        for (int number = 87; number < 1000; ++number) {
            if (!server->lock(number))
                continue;
            const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            const int abstract = Listen(QByteArray(1, '\0') + QFile::encodeName(path));
            if (abstract < 0) {
                server->unlock();
                continue;
            }
            const int named = Listen(QFile::encodeName(path));
            if (named < 0) {
                close(abstract);
                server->unlock();
                continue;
            }
            server->sockets = {abstract, named};
            server->path = path;
            server->display = QStringLiteral(":%1").arg(number);
            return server;
        }
        return nullptr;
    }

    // An X display number that no server serves, for as long as the object lives: no socket
    // file, and its abstract socket bound but not listening, so that a connection is refused and
    // no X server takes the number meanwhile.
    static std::unique_ptr<SilentServer> XUnserved()
    {
        auto server = std::unique_ptr<SilentServer>(new SilentServer);
        for (int number = 87; number < 1000; ++number) {
            if (!server->lock(number))
                continue;
            const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            const int abstract = Bind(QByteArray(1, '\0') + QFile::encodeName(path), false);
            if (abstract >= 0 && !QFile::exists(path)) {
                server->sockets = {abstract};
                server->display = QStringLiteral(":%1").arg(number);
                return server;
            }
            if (abstract >= 0)
                close(abstract);
            server->unlock();
        }
        return nullptr;
    }

    // A socket at path: a Wayland display or a bus.
    static std::unique_ptr<SilentServer> AtPath(const QString &path)
    {
        const int fd = Listen(QFile::encodeName(path));
        if (fd < 0)
            return nullptr;
        auto server = std::unique_ptr<SilentServer>(new SilentServer);
        server->sockets = {fd};
        server->path = path;
        return server;
    }

    // From now on each connection that sends anything gets the first 8 bytes of an X setup reply
    // whose first byte is status (0 refused, 1 accepted, 2 more authentication wanted), and is
    // held: an X server that answers, with nothing behind the reply.
    void replyToXSetup(unsigned char status)
    {
        if (replier.joinable() || pipe2(wake, O_CLOEXEC) != 0)
            return;
        replier = std::thread([this, status] {
            const unsigned char reply[8] = {status, 0, 11, 0, 0, 0, 0, 0};
            std::vector<int> accepted;
            std::vector<bool> replied;
            for (;;) {
                std::vector<pollfd> waits{{wake[0], POLLIN, 0}};
                for (const int fd : sockets)
                    waits.push_back({fd, POLLIN, 0});
                for (const int fd : accepted)
                    waits.push_back({fd, POLLIN, 0});
                if (poll(waits.data(), waits.size(), -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                if (waits[0].revents)
                    break; // the object is ending
                const std::size_t polled = accepted.size();
                for (std::size_t i = 0; i < sockets.size(); ++i) {
                    if (!waits[1 + i].revents)
                        continue;
                    const int fd = accept4(sockets[i], nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0) {
                        accepted.push_back(fd);
                        replied.push_back(false);
                    }
                }
                for (std::size_t i = 0; i < polled; ++i) {
                    if (!waits[1 + sockets.size() + i].revents)
                        continue;
                    char request[64];
                    if (read(accepted[i], request, sizeof request) <= 0) {
                        close(accepted[i]); // the client has gone: poll skips it from here on
                        accepted[i] = -1;
                    } else if (!replied[i]) {
                        replied[i] = write(accepted[i], reply, sizeof reply) == sizeof reply;
                    }
                }
            }
            for (const int fd : accepted)
                if (fd >= 0)
                    close(fd);
        });
    }

    QString display; // for DISPLAY
    int number = 0; // the X display's number

private:
    SilentServer() = default;

    static QByteArray LockPath(int number)
    {
        return QByteArrayLiteral("/tmp/.X") + QByteArray::number(number) + "-lock";
    }

    // The number held as an X server holds it, by a lock file naming this process: xvfb-run -a
    // picks its number by the lock files alone (Xvfb -displayfd by the sockets).
    bool lock(int display)
    {
        const int fd = open(LockPath(display).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0444);
        if (fd < 0)
            return false;
        const QByteArray pid = QByteArray::number(getpid()).rightJustified(10, ' ') + '\n';
        const bool written = write(fd, pid.constData(), pid.size()) == pid.size();
        close(fd);
        number = display;
        if (!written)
            unlock();
        return written;
    }
    void unlock()
    {
        unlink(LockPath(number).constData());
        number = 0;
    }

    static int Listen(const QByteArray &name) { return Bind(name, true); }

    static int Bind(const QByteArray &name, bool listening)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(name.size()) >= sizeof address.sun_path)
            return -1;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size());
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0
            && (!listening || listen(fd, 16) == 0))
            return fd;
        close(fd);
        return -1;
    }

    std::vector<int> sockets;
    QString path;
    int wake[2] = {-1, -1};
    std::thread replier;
};
