// Printer and print service faults, each made on a CUPS daemon of the test's own
// (with_cupsd.sh): the window must say what is wrong, and only that, while it goes on answering;
// a job it calls taken back must never print; and the page prints once the fault is mended.
#include "form1.h"
#include "nowarnings.h"
#include "printing.h"
#include "printwatch.h"
#include "showntexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <csignal>
#include <limits>
#include <map>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// How long a test waits for what should come at once: a bound for a hung test, not a measure.
constexpr int Patience = 20000; // ms

void Run(const QString &command)
{
    QProcess shell;
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished(Patience));
    QVERIFY2(shell.exitCode() == 0, qPrintable(command + ": " + shell.readAllStandardError()));
}

QMessageBox *ShownMessage(const QWidget &form)
{
    for (auto *box : form.findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

void DismissAll(const QWidget &form)
{
    for (int i = 0; i < 10 && ShownMessage(form); ++i)
        ShownMessage(form)->accept();
}

// The window answers while this runs: the longest gap between two of its ticks is how long the
// window's thread was held. Only a wait on a silent service holds it for the service's whole
// answer time.
class Heartbeat
{
public:
    Heartbeat()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout,
                         [this] { longest = std::max(longest, last.restart()); });
        last.start();
        timer.start();
    }
    qint64 longestStill() const { return std::max(longest, last.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer last;
    qint64 longest = 0;
};

sockaddr_un Address(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    memcpy(address.sun_path, name.constData(),
           std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

int Listen(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(path);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || listen(fd, 8) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// A loopback port that nobody listens on: one the system just handed out and took back.
int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0
                       && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    if (fd >= 0)
        close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

// Takes every connection and closes it without a word: what a user-mode network stack does with
// a connection to an address it has no route to.
class ClosingServer
{
public:
    explicit ClosingServer(const QString &path) : listening(Listen(path))
    {
        if (listening < 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            if (const int taken = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC); taken >= 0) {
                close(taken);
                ++closed;
            }
        });
    }
    ~ClosingServer()
    {
        notifier.reset();
        if (listening >= 0)
            close(listening);
    }
    ClosingServer(const ClosingServer &) = delete;
    ClosingServer &operator=(const ClosingServer &) = delete;

    bool isListening() const { return notifier != nullptr; }
    int closed = 0;

private:
    int listening = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

// A server that takes every connection, reads what comes and never says a word.
class MuteServer
{
public:
    explicit MuteServer(const QString &path) : listening(Listen(path))
    {
        if (listening < 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            const int taken = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (taken < 0)
                return;
            auto reader = std::make_unique<QSocketNotifier>(taken, QSocketNotifier::Read);
            QObject::connect(reader.get(), &QSocketNotifier::activated, [this, taken] {
                char buffer[16384];
                const ssize_t got = read(taken, buffer, sizeof buffer);
                if (got > 0)
                    heard += got;
            });
            held.push_back({taken, std::move(reader)});
        });
    }
    ~MuteServer()
    {
        notifier.reset();
        for (auto &[socket, reader] : held) {
            reader.reset();
            close(socket);
        }
        if (listening >= 0)
            close(listening);
    }
    MuteServer(const MuteServer &) = delete;
    MuteServer &operator=(const MuteServer &) = delete;

    bool isListening() const { return notifier != nullptr; }
    qsizetype taken() const { return held.size(); }
    qint64 heard = 0; // bytes of questions

private:
    int listening = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<std::pair<int, std::unique_ptr<QSocketNotifier>>> held;
};

// Passes connections on to the daemon, until a client has sent more than `answerUpTo` bytes on
// one: from then on the daemon's answers on it are held back, as from a service that took the
// whole page and went silent. New connections pass again once mended.
class StallingProxy
{
public:
    StallingProxy(const QString &path, const QByteArray &daemon, qint64 answerUpTo)
        : daemon(daemon),
          answerUpTo(answerUpTo)
    {
        listening = Listen(path);
        if (listening < 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { take(); });
    }
    ~StallingProxy()
    {
        notifier.reset();
        for (auto &link : links) {
            link->up.reset();
            link->down.reset();
            close(link->client);
            close(link->server);
        }
        if (listening >= 0)
            close(listening);
    }
    StallingProxy(const StallingProxy &) = delete;
    StallingProxy &operator=(const StallingProxy &) = delete;

    bool isListening() const { return notifier != nullptr; }
    bool stalled() const { return stalls > 0; }
    void mend() { answerUpTo = std::numeric_limits<qint64>::max(); }

private:
    struct Link
    {
        int client = -1, server = -1;
        qint64 sent = 0;
        qint64 answerUpTo = 0;
        std::unique_ptr<QSocketNotifier> up, down;
    };

    void take()
    {
        const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = Address(QString::fromLocal8Bit(daemon));
        if (connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            close(client);
            close(server);
            return;
        }
        auto link = std::make_unique<Link>();
        Link *l = link.get();
        l->client = client;
        l->server = server;
        l->answerUpTo = answerUpTo;
        l->up = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
        l->down = std::make_unique<QSocketNotifier>(server, QSocketNotifier::Read);
        QObject::connect(l->up.get(), &QSocketNotifier::activated,
                         [this, l] { l->sent += pass(l, l->client, l->server); });
        QObject::connect(l->down.get(), &QSocketNotifier::activated, [this, l] {
            if (l->sent > l->answerUpTo) {
                ++stalls;
                l->down->setEnabled(false); // the answer stays unread at the daemon's end
                return;
            }
            pass(l, l->server, l->client);
        });
        links.push_back(std::move(link));
    }

    // What came in on `from`, sent on to `to`; a closed end closes the link.
    qint64 pass(Link *l, int from, int to)
    {
        char buffer[16384];
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0) {
            l->up->setEnabled(false);
            l->down->setEnabled(false);
            shutdown(l->client, SHUT_RDWR);
            shutdown(l->server, SHUT_RDWR);
            return 0;
        }
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = write(to, buffer + at, size_t(got - at));
            if (put <= 0)
                break;
            at += put;
        }
        return got;
    }

    QByteArray daemon;
    qint64 answerUpTo;
    int listening = -1;
    int stalls = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<std::unique_ptr<Link>> links;
};

// Once armed, stops the daemon at the next paint of the control it watches.
class PauseOnPaint : public QObject
{
public:
    explicit PauseOnPaint(pid_t daemon) : daemon(daemon) {}
    int paints = 0;
    bool armed = false;
    bool paused = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (armed && !paused) {
                paused = true;
                kill(daemon, SIGSTOP);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    pid_t daemon;
};

QByteArray Queue()
{
    return qgetenv("PRINT_QUEUE");
}

// Every job of the queue after `after` and its state, as the daemon has it. The test's own
// libcups keeps the daemon it first asked, whatever a test row points the window to.
std::map<int, ipp_jstate_t> JobsAfter(int after)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue(), 0, CUPS_WHICHJOBS_ALL);
    std::map<int, ipp_jstate_t> states;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > after)
            states[jobs[i].id] = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return states;
}

bool PrinterProcessing()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue(), nullptr);
    if (!dest)
        return false;
    const bool processing =
        QByteArray(cupsGetOption("printer-state", dest->num_options, dest->options))
        == QByteArray::number(IPP_PSTATE_PROCESSING);
    cupsFreeDests(1, dest);
    return processing;
}

// A window with results shown, ready to print.
struct FilledForm
{
    FilledForm()
    {
        form.show();
        QTest::mouseClick(form.findChild<QRadioButton *>("Option3"), Qt::LeftButton);
        form.findChild<QLineEdit *>("Text1")->setText("Ann");
        form.findChild<QLineEdit *>("Text6")->setText("2");
        QTest::mouseClick(form.findChild<QPushButton *>("Command1"), Qt::LeftButton);
        shown = ShownTexts(form);
    }
    void print()
    {
        ++prints;
        QTest::mouseClick(form.findChild<QPushButton *>("Command4"), Qt::LeftButton);
    }

    Form1 form{US};
    QSignalSpy told{form.findChild<PrintWatch *>(), &PrintWatch::told};
    QSignalSpy finished{form.findChild<PrintWatch *>(), &PrintWatch::finished};
    QStringList shown;
    int prints = 0;
};

} // namespace

class TestFeePrintFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fault_data();
    void fault();
    void silentService_data();
    void silentService();
    void tellsOfAPageLeftWithASilentService();
    void endsAtOnceWhileServiceSilent();
    void deviceFailsLater_data();
    void deviceFailsLater();
    void twoPrintsTwoFailures();
    void forgottenJob();
    void cancelledElsewhere_data();
    void cancelledElsewhere();

private:
    // The page comes out once the fault is mended, and only that page: no job from before.
    void printsOnceMended(FilledForm &filled);
    // The jobs of this test function or row.
    std::map<int, ipp_jstate_t> Jobs() const { return JobsAfter(lastBefore); }
    bool onlyJobProcessing() const
    {
        const auto jobs = Jobs();
        return jobs.size() == 1 && jobs.begin()->second == IPP_JSTATE_PROCESSING;
    }
    // The device waits at its next job until released, with a reason to fail or without.
    void holdDevice() { Run("mkfifo -m 666 " + hold); }
    void releaseDevice() { Run("echo >" + hold); }

    QString output, hold, faultFile;
    QByteArray server;
    pid_t cupsd = 0;
    int lastBefore = 0;
};

void TestFeePrintFaults::initTestCase()
{
    output = qEnvironmentVariable("PRINT_OUTPUT");
    hold = qEnvironmentVariable("PRINT_HOLD");
    faultFile = qEnvironmentVariable("PRINT_FAULT");
    server = qgetenv("CUPS_SERVER");
    cupsd = pid_t(qEnvironmentVariableIntValue("CUPSD_PID"));
    QVERIFY2(!output.isEmpty() && !hold.isEmpty() && !faultFile.isEmpty() && cupsd > 0,
             "run through with_cupsd.sh");
}

void TestFeePrintFaults::init()
{
    FailOnAnyWarning();
    const auto earlier = JobsAfter(0);
    lastBefore = earlier.empty() ? 0 : earlier.rbegin()->first;
}

void TestFeePrintFaults::cleanup()
{
    // So that one failing row breaks no other.
    kill(cupsd, SIGCONT);
    qputenv("CUPS_SERVER", server);
    for (const QString &file : {output, hold, hold.chopped(4) + "held", faultFile})
        QFile::remove(file);
    // A row that deleted the queue and failed before it was made again.
    Run("lpstat -p " + Queue() + " >/dev/null 2>&1 || { lpadmin -p " + Queue()
        + " -v capture:$PRINT_OUTPUT -E 2>/dev/null && lpadmin -d " + Queue() + "; }");
    Run("cupsenable " + Queue() + " && cupsaccept " + Queue() + " && lpadmin -p " + Queue()
        + " -o printer-error-policy=stop-printer && cancel -a " + Queue());
}

void TestFeePrintFaults::printsOnceMended(FilledForm &filled)
{
    // Each print so far is over for the window, and each of its jobs for the service, with the
    // device idle: a job kept for a retry would have come out by now.
    QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), filled.prints, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const auto &[id, state] : Jobs())
                if (state < IPP_JSTATE_CANCELED)
                    return false;
            return !PrinterProcessing();
        }(),
        Patience);
    QVERIFY2(!QFile::exists(output), "a job printed after it was said not to");
    for (const auto &[id, state] : Jobs())
        QVERIFY2(state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED,
                 qPrintable(QStringLiteral("job %1 is in state %2").arg(id).arg(state)));

    filled.told.clear();
    filled.print();
    QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), filled.prints, Patience);
    QVERIFY(QFile::exists(output));
    QVERIFY2(filled.told.isEmpty(), qPrintable(filled.told.value(0).value(0).toString()));
    QVERIFY(!ShownMessage(filled.form));
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    int completed = 0;
    for (const auto &[id, state] : Jobs())
        completed += state == IPP_JSTATE_COMPLETED;
    QCOMPARE(completed, 1);
}

void TestFeePrintFaults::fault_data()
{
    // clang-format off
    QTest::addColumn<QString>("make");      // a shell command
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("elsewhere"); // where the window looks for the service instead
    QTest::addColumn<QString>("words");     // what the window must say

    const QString queue = "$PRINT_QUEUE";
    const QString unreachable = "The print system cannot be reached, so nothing was printed";
    QTest::newRow("no daemon") << "" << "" << "no socket" << unreachable;
    QTest::newRow("a loopback port nobody listens on") << "" << "" << "closed port" << unreachable;
    // As an address with no route is met behind a user-mode network stack.
    QTest::newRow("a server that takes the connection and closes it")
        << "" << "" << "closes at once" << unreachable;
    QTest::newRow("no queues") << "lpadmin -x " + queue
                               << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -E 2>/dev/null"
                                      " && lpadmin -d " + queue
                               << "" << "There is no default printer";
    QTest::newRow("disabled") << "cupsdisable " + queue << "cupsenable " + queue
                              << "" << "The printer page has stopped";
    QTest::newRow("rejecting") << "cupsreject " + queue << "cupsaccept " + queue
                               << "" << "could not be sent to the printer page";
    QTest::newRow("device fails")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT && cupsenable " + queue
        << "" << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
    // The same with the printer's other way to meet a failing device.
    QTest::newRow("device fails, printer stops")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
           " -o printer-error-policy=stop-printer && cupsenable " + queue
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -o printer-error-policy=retry-job"
           " && cupsenable " + queue
        << "" << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
    // clang-format on
}

void TestFeePrintFaults::fault()
{
    QFETCH(QString, make);
    QFETCH(QString, mend);
    QFETCH(QString, elsewhere);
    QFETCH(QString, words);

    QTemporaryDir dir;
    std::unique_ptr<ClosingServer> closing;
    if (elsewhere == "no socket") {
        qputenv("CUPS_SERVER", server + ".nobody-listens");
    } else if (elsewhere == "closed port") {
        const int port = FreeLoopbackPort();
        QVERIFY(port > 0);
        qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(port));
    } else if (elsewhere == "closes at once") {
        closing = std::make_unique<ClosingServer>(dir.filePath("closing.sock"));
        QVERIFY(closing->isListening());
        qputenv("CUPS_SERVER", dir.filePath("closing.sock").toLocal8Bit());
    }
    FilledForm filled;
    auto mendOnFailure = qScopeGuard([&] { Run(mend); });
    Run(make);

    filled.print();
    // Told without waiting out the service's answer time: the words say which wait it was.
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), Patience);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY2(ShownMessage(filled.form)->text().contains(words),
             qPrintable(ShownMessage(filled.form)->text()));
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    if (closing)
        QVERIFY(closing->closed > 0); // it was the closed connection, not a missing socket
    DismissAll(filled.form);

    mendOnFailure.dismiss();
    qputenv("CUPS_SERVER", server);
    Run(mend);
    printsOnceMended(filled);
}

void TestFeePrintFaults::silentService_data()
{
    // clang-format off
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("printsOnceAnswering"); // the page was with the service already

    QTest::newRow("paused before the print")
        << "pause" << "The print service does not answer, so nothing was printed" << false;
    QTest::newRow("a server that accepts and never answers")
        << "mute" << "The print service does not answer, so nothing was printed" << false;
    QTest::newRow("paused while the page is handed over")
        << "pause while handing over"
        << "The print service does not answer, so nothing was printed" << false;
    QTest::newRow("paused while the job is followed")
        << "pause while printing"
        << "The print service has stopped answering while it holds the page for the printer page"
        << true;
    // clang-format on
}

void TestFeePrintFaults::silentService()
{
    QFETCH(QString, how);
    QFETCH(QString, words);
    QFETCH(bool, printsOnceAnswering);

    QTemporaryDir dir;
    const QString mutePath = dir.filePath("mute.sock");
    std::unique_ptr<MuteServer> mute;
    std::unique_ptr<PauseOnPaint> pauseOnPaint;

    FilledForm filled;
    Heartbeat heartbeat;
    QElapsedTimer clock;
    if (how == "pause") {
        kill(cupsd, SIGSTOP);
    } else if (how == "mute") {
        mute = std::make_unique<MuteServer>(mutePath);
        QVERIFY(mute->isListening());
        qputenv("CUPS_SERVER", mutePath.toLocal8Bit());
    } else if (how == "pause while handing over") {
        // The page is drawn on the window's thread once the printer is known, and the print
        // thread hands it over right after: the daemon stops as the page is drawn, once the
        // label has been painted on the screen.
        auto *label = filled.form.findChild<QLabel *>("Label1");
        pauseOnPaint = std::make_unique<PauseOnPaint>(cupsd);
        label->installEventFilter(pauseOnPaint.get());
        label->update();
        QTRY_VERIFY(pauseOnPaint->paints > 0);
        pauseOnPaint->armed = true;
    } else {
        holdDevice();
    }
    clock.start();
    filled.print();
    if (how == "pause while printing") {
        // The job is with the device when the service stops.
        QTRY_VERIFY_WITH_TIMEOUT(onlyJobProcessing(), Patience);
        kill(cupsd, SIGSTOP);
    }

    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), int(AnswerWithin.count()) + Patience);
    qInfo("told after %lld ms, the window still for at most %lld ms: %s", clock.elapsed(),
          heartbeat.longestStill(), qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY(clock.elapsed() >= AnswerWithin.count() - 100); // no guess before the time is up
    QVERIFY2(ShownMessage(filled.form)->text().contains(words),
             qPrintable(ShownMessage(filled.form)->text()));
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    QVERIFY2(heartbeat.longestStill() < AnswerWithin.count(),
             qPrintable(QString::number(heartbeat.longestStill())));
    if (mute)
        QVERIFY(mute->heard > 0); // it was the silence, not a refusal
    if (pauseOnPaint)
        QVERIFY(pauseOnPaint->paused);
    DismissAll(filled.form);

    if (printsOnceAnswering)
        releaseDevice(); // the device is done while the service is still silent
    kill(cupsd, SIGCONT);
    qputenv("CUPS_SERVER", server);
    if (printsOnceAnswering) {
        // Followed to its end, and no more said.
        QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), 1, Patience);
        QVERIFY(QFile::exists(output));
        QCOMPARE(Jobs().begin()->second, IPP_JSTATE_COMPLETED);
        QCOMPARE(filled.told.size(), 1);
        QVERIFY(!ShownMessage(filled.form));
    } else {
        printsOnceMended(filled);
    }
    QVERIFY2(heartbeat.longestStill() < AnswerWithin.count(),
             qPrintable(QString::number(heartbeat.longestStill())));
}

void TestFeePrintFaults::tellsOfAPageLeftWithASilentService()
{
    // The service takes the whole page and then answers nothing, so the page may well print:
    // it must not be called unprinted, nor the answer from the request before taken for its.
    QTemporaryDir dir;
    const QString path = dir.filePath("proxy.sock");
    StallingProxy proxy(path, server, 4096); // the questions before the page are far smaller
    QVERIFY(proxy.isListening());
    qputenv("CUPS_SERVER", path.toLocal8Bit());

    FilledForm filled;
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), int(AnswerWithin.count()) + Patience);
    qInfo("told after %lld ms, the window still for at most %lld ms: %s", clock.elapsed(),
          heartbeat.longestStill(), qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY(proxy.stalled());
    QVERIFY2(
        ShownMessage(filled.form)
            ->text()
            .contains("The print service has stopped answering while it holds the page for the "
                      "printer page, so it is not known whether the page will print"),
        qPrintable(ShownMessage(filled.form)->text()));
    DismissAll(filled.form);

    // The service answers again: it printed the page, and nothing more is said.
    proxy.mend();
    QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), 1, Patience);
    QVERIFY(QFile::exists(output));
    QVERIFY(Jobs().size() == 1 && Jobs().begin()->second == IPP_JSTATE_COMPLETED);
    QCOMPARE(filled.told.size(), 1);
    QVERIFY(!ShownMessage(filled.form));
    QVERIFY2(heartbeat.longestStill() < AnswerWithin.count(),
             qPrintable(QString::number(heartbeat.longestStill())));
}

void TestFeePrintFaults::endsAtOnceWhileServiceSilent()
{
    QTemporaryDir dir;
    MuteServer mute(dir.filePath("mute.sock"));
    QVERIFY(mute.isListening());
    qputenv("CUPS_SERVER", dir.filePath("mute.sock").toLocal8Bit());

    auto filled = std::make_unique<FilledForm>();
    QElapsedTimer clock;
    clock.start();
    filled->print();
    QTRY_VERIFY_WITH_TIMEOUT(mute.heard > 0, Patience); // the print thread now waits on it
    QTest::mouseClick(filled->form.findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(!filled->form.isVisible());
    filled.reset(); // what the end of main() does
    qInfo("ended %lld ms after the print", clock.elapsed());
    // The end did not wait for the service's answer time to run out.
    QVERIFY(clock.elapsed() < AnswerWithin.count());
}

void TestFeePrintFaults::deviceFailsLater_data()
{
    QTest::addColumn<QString>("policy");
    QTest::newRow("retry-job") << "retry-job";
    QTest::newRow("stop-printer") << "stop-printer";
    QTest::newRow("abort-job") << "abort-job";
}

void TestFeePrintFaults::deviceFailsLater()
{
    QFETCH(QString, policy);
    Run("lpadmin -p " + Queue() + " -o printer-error-policy=" + policy);
    Run("echo 'paper jam' >" + faultFile);
    holdDevice();

    FilledForm filled;
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(onlyJobProcessing(), Patience);
    QVERIFY(filled.told.isEmpty()); // nothing to tell while the device works
    releaseDevice();
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), Patience);
    QCOMPARE(ShownMessage(filled.form)->text(),
             "The printer page could not print the page (paper jam). The page was taken back; "
             "once the printer works again, click Print again.");
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    DismissAll(filled.form);

    QFile::remove(faultFile);
    Run("cupsenable " + Queue());
    printsOnceMended(filled);
}

void TestFeePrintFaults::twoPrintsTwoFailures()
{
    Run("echo 'paper jam' >" + faultFile);
    holdDevice();
    FilledForm filled;
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(onlyJobProcessing(), Patience);
    filled.print();
    QTRY_COMPARE_WITH_TIMEOUT(Jobs().size(), size_t(2), Patience);
    releaseDevice();
    QTRY_COMPARE_WITH_TIMEOUT(filled.told.size(), 2, Patience);
    for (const QList<QVariant> &message : filled.told)
        QCOMPARE(message.value(0).toString(),
                 "The printer page could not print the page (paper jam). The page was taken "
                 "back; once the printer works again, click Print again.");
    QVERIFY(ShownMessage(filled.form));
    DismissAll(filled.form);

    QFile::remove(faultFile);
    Run("cupsenable " + Queue());
    printsOnceMended(filled);
}

void TestFeePrintFaults::forgottenJob()
{
    // The device is busy with a job of someone else's, so the window's job waits behind it, and
    // the service then forgets it (purged, as by a daemon started again without its history).
    holdDevice();
    Run("echo earlier | lp -d " + Queue() + " >/dev/null");
    QTRY_VERIFY_WITH_TIMEOUT(onlyJobProcessing(), Patience);
    FilledForm filled;
    filled.print();
    QTRY_COMPARE_WITH_TIMEOUT(Jobs().size(), size_t(2), Patience);
    const int job = Jobs().rbegin()->first;
    QCOMPARE(Jobs().at(job), IPP_JSTATE_PENDING);
    // Purged, as "cancel -x" means to but does not for one job: it asks "purge-jobs".
    ipp_t *purge = ippNewRequest(IPP_OP_CANCEL_JOB);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(purge, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(purge, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddBoolean(purge, IPP_TAG_OPERATION, "purge-job", 1);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, purge, "/jobs/"));
    QCOMPARE(cupsLastError(), IPP_STATUS_OK);
    QVERIFY(!Jobs().count(job));

    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), Patience);
    QCOMPARE(ShownMessage(filled.form)->text(),
             "The print service no longer knows the page for the printer page, so it may not "
             "have printed; look at the printer. If the page is not there, click Print again.");
    QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), 1, Patience);
    QCOMPARE(filled.told.size(), 1);
    DismissAll(filled.form);
    releaseDevice();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), Patience);
}

void TestFeePrintFaults::cancelledElsewhere_data()
{
    QTest::addColumn<QString>("make"); // a shell command; JOB stands for the window's job
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("why");
    const QString queue = Queue();
    QTest::newRow("the queue deleted")
        << "lpadmin -x " + queue
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -E 2>/dev/null && lpadmin -d " + queue
        << "the printer has been deleted from the print system";
    QTest::newRow("cancelled with lp's cancel") << "cancel JOB"
                                                << ""
                                                << "it was cancelled outside this window";
}

// A job cancelled while it waits, by someone or something other than the window, is told once:
// the page did not print, and CUPS's reason.
void TestFeePrintFaults::cancelledElsewhere()
{
    QFETCH(QString, make);
    QFETCH(QString, mend);
    QFETCH(QString, why);
    holdDevice();
    FilledForm filled;
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(onlyJobProcessing(), Patience);
    QVERIFY(filled.told.isEmpty());
    Run(QString(make).replace("JOB", QString::number(Jobs().begin()->first)));
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), Patience);
    QCOMPARE(ShownMessage(filled.form)->text(), "The page for the printer page was not printed: "
                                                    + why + ". Click Print again to print it.");
    // Told once: the job is over for the window with that message.
    QTRY_COMPARE_WITH_TIMEOUT(filled.finished.size(), 1, Patience);
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    DismissAll(filled.form);

    // The device was ended with its job, before it read the hold.
    QFile::remove(hold);
    if (!mend.isEmpty())
        Run(mend);
    printsOnceMended(filled);
}

QTEST_MAIN(TestFeePrintFaults)
#include "tst_feeprint_faults_cups.moc"
