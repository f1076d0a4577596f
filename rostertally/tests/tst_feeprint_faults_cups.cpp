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

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QLocale US(QLocale::English, QLocale::UnitedStates);

// A failure must be told within this of the moment it happened.
constexpr int TellWithin = 2000; // ms
// The longest the window may go without answering: drawing the page takes part of it.
constexpr qint64 LongestStill = 500; // ms

void Run(const QString &command)
{
    QProcess shell;
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished(20000));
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
// window's thread was held.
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

// A server that takes every connection and never says a word.
class MuteServer
{
public:
    explicit MuteServer(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listening < 0
            || bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || listen(listening, 8) != 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            if (const int taken = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC); taken >= 0)
                held.push_back(taken);
        });
    }
    ~MuteServer()
    {
        notifier.reset();
        for (const int socket : held)
            close(socket);
        if (listening >= 0)
            close(listening);
    }
    MuteServer(const MuteServer &) = delete;
    MuteServer &operator=(const MuteServer &) = delete;

    bool isListening() const { return notifier != nullptr; }
    qsizetype taken() const { return held.size(); }

private:
    int listening = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<int> held;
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

    static int Listen(const QString &path)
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
    static sockaddr_un Address(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        memcpy(address.sun_path, name.constData(),
               std::min(size_t(name.size()), sizeof address.sun_path - 1));
        return address;
    }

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

// Stops the daemon the first time the control it watches is painted.
class PauseOnPaint : public QObject
{
public:
    explicit PauseOnPaint(pid_t daemon) : daemon(daemon) {}
    bool paused = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !paused) {
            paused = true;
            kill(daemon, SIGSTOP);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    pid_t daemon;
};

// Every job of the queue after `after` and its state, as the daemon has it.
std::map<int, ipp_jstate_t> JobsAfter(int after)
{
    cups_job_t *jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, qPrintable(qEnvironmentVariable("PRINT_QUEUE")), 0,
                     CUPS_WHICHJOBS_ALL);
    std::map<int, ipp_jstate_t> states;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > after)
            states[jobs[i].id] = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return states;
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
    void print() { QTest::mouseClick(form.findChild<QPushButton *>("Command4"), Qt::LeftButton); }

    Form1 form{US};
    QSignalSpy told{form.findChild<PrintWatch *>(), &PrintWatch::told};
    QStringList shown;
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

private:
    // The page comes out once the fault is mended, and only that page: no job from before.
    void printsOnceMended(FilledForm &filled);
    // The jobs of this test function or row.
    std::map<int, ipp_jstate_t> Jobs() const { return JobsAfter(lastBefore); }

    QString output, faultFile, queue;
    QByteArray server;
    pid_t cupsd = 0;
    int lastBefore = 0;
};

void TestFeePrintFaults::initTestCase()
{
    output = qEnvironmentVariable("PRINT_OUTPUT");
    faultFile = qEnvironmentVariable("PRINT_FAULT");
    queue = qEnvironmentVariable("PRINT_QUEUE");
    server = qgetenv("CUPS_SERVER");
    cupsd = pid_t(qEnvironmentVariableIntValue("CUPSD_PID"));
    QVERIFY2(!output.isEmpty() && !faultFile.isEmpty() && cupsd > 0, "run through with_cupsd.sh");
}

void TestFeePrintFaults::init()
{
    FailOnAnyWarning();
    QFile::remove(output);
    QFile::remove(faultFile);
    const auto earlier = JobsAfter(0);
    lastBefore = earlier.empty() ? 0 : earlier.rbegin()->first;
}

void TestFeePrintFaults::cleanup()
{
    // So that one failing row breaks no other.
    kill(cupsd, SIGCONT);
    qputenv("CUPS_SERVER", server);
    QFile::remove(faultFile);
    Run("cupsenable " + queue + " && cupsaccept " + queue + " && lpadmin -p " + queue
        + " -o printer-error-policy=stop-printer && cancel -a " + queue);
}

void TestFeePrintFaults::printsOnceMended(FilledForm &filled)
{
    // Long enough for a job kept for a retry to come out (with_cupsd.sh retries after 1 s).
    QTest::qWait(2500);
    QVERIFY2(!QFile::exists(output), "a job printed after it was said not to");
    const auto withdrawn = Jobs();
    for (const auto &[id, state] : withdrawn)
        QVERIFY2(state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED,
                 qPrintable(QStringLiteral("job %1 is in state %2").arg(id).arg(state)));

    filled.told.clear();
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
    QTest::qWait(300);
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
    QTest::addColumn<QString>("make");  // a shell command; "no daemon" points libcups elsewhere
    QTest::addColumn<QString>("mend");
    QTest::addColumn<QString>("words"); // what the window must say

    const QString queue = "$PRINT_QUEUE";
    QTest::newRow("no daemon") << "" << "" << "The print system cannot be reached";
    QTest::newRow("no queues") << "lpadmin -x " + queue
                               << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -E 2>/dev/null"
                                      " && lpadmin -d " + queue
                               << "There is no default printer";
    QTest::newRow("disabled") << "cupsdisable " + queue << "cupsenable " + queue
                              << "The printer page has stopped";
    QTest::newRow("rejecting") << "cupsreject " + queue << "cupsaccept " + queue
                               << "could not be sent to the printer page";
    QTest::newRow("device fails")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT && cupsenable " + queue
        << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
    // The same with the printer's other way to meet a failing device.
    QTest::newRow("device fails, printer stops")
        << "lpadmin -p " + queue + " -v capture:/nonexistent/page.pdf"
           " -o printer-error-policy=stop-printer && cupsenable " + queue
        << "lpadmin -p " + queue + " -v capture:$PRINT_OUTPUT -o printer-error-policy=retry-job"
           " && cupsenable " + queue
        << "The printer page could not print the page (cannot write /nonexistent/page.pdf)";
    // clang-format on
}

void TestFeePrintFaults::fault()
{
    QFETCH(QString, make);
    QFETCH(QString, mend);
    QFETCH(QString, words);
    const bool noDaemon = QTest::currentDataTag() == QByteArray("no daemon");

    FilledForm filled;
    auto mendOnFailure = qScopeGuard([&] { Run(mend); });
    if (noDaemon)
        qputenv("CUPS_SERVER", server + ".nobody-listens");
    else
        Run(make);

    QElapsedTimer clock;
    clock.start();
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), TellWithin);
    qInfo("%s after %lld ms: %s", QTest::currentDataTag(), clock.elapsed(),
          qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY(clock.elapsed() < TellWithin);
    QVERIFY2(ShownMessage(filled.form)->text().contains(words),
             qPrintable(ShownMessage(filled.form)->text()));
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    DismissAll(filled.form);

    mendOnFailure.dismiss();
    if (noDaemon)
        qputenv("CUPS_SERVER", server);
    else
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
        // thread hands it over right after: the daemon stops as the page is drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&filled.form));
        QTest::qWait(100); // painted on the screen before
        pauseOnPaint = std::make_unique<PauseOnPaint>(cupsd);
        filled.form.findChild<QLabel *>("Label1")->installEventFilter(pauseOnPaint.get());
    } else {
        Run("echo 3 >" + faultFile); // the device takes three seconds to print
    }
    clock.start();
    filled.print();
    if (how == "pause while printing") {
        // The job is with the device when the service stops.
        QTRY_VERIFY(Jobs().size() == 1 && Jobs().begin()->second == IPP_JSTATE_PROCESSING);
        kill(cupsd, SIGSTOP);
        clock.start();
    }

    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), int(AnswerWithin.count()) + TellWithin);
    qInfo("told after %lld ms, the window still for at most %lld ms: %s", clock.elapsed(),
          heartbeat.longestStill(), qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY(clock.elapsed() >= AnswerWithin.count() - 100); // no guess before the time is up
    QVERIFY2(ShownMessage(filled.form)->text().contains(words),
             qPrintable(ShownMessage(filled.form)->text()));
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    QVERIFY2(heartbeat.longestStill() < LongestStill,
             qPrintable(QString::number(heartbeat.longestStill())));
    if (mute)
        QVERIFY(mute->taken() > 0); // it was the silence, not a refusal
    if (pauseOnPaint)
        QVERIFY(pauseOnPaint->paused);
    DismissAll(filled.form);

    kill(cupsd, SIGCONT);
    qputenv("CUPS_SERVER", server);
    if (printsOnceAnswering) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 10000);
        QTRY_VERIFY(Jobs().begin()->second == IPP_JSTATE_COMPLETED);
        QTest::qWait(2 * PrintWatch::CheckEvery.count());
        QCOMPARE(filled.told.size(), 1);
        QVERIFY(!ShownMessage(filled.form));
    } else {
        printsOnceMended(filled);
    }
    QVERIFY2(heartbeat.longestStill() < LongestStill,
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
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), int(AnswerWithin.count()) + TellWithin);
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
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 5000);
    QTRY_VERIFY(Jobs().size() == 1 && Jobs().begin()->second == IPP_JSTATE_COMPLETED);
    QTest::qWait(4 * PrintWatch::CheckEvery.count());
    QCOMPARE(filled.told.size(), 1);
    QVERIFY(!ShownMessage(filled.form));
    QVERIFY2(heartbeat.longestStill() < LongestStill,
             qPrintable(QString::number(heartbeat.longestStill())));
}

void TestFeePrintFaults::endsAtOnceWhileServiceSilent()
{
    auto filled = std::make_unique<FilledForm>();
    kill(cupsd, SIGSTOP);
    filled->print();
    QTest::qWait(1000); // the print thread now waits on the service
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(filled->form.findChild<QPushButton *>("Command3"), Qt::LeftButton);
    QVERIFY(!filled->form.isVisible());
    filled.reset(); // what the end of main() does
    qInfo("ended in %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 300);
    kill(cupsd, SIGCONT);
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
    Run("lpadmin -p " + queue + " -o printer-error-policy=" + policy);
    Run("echo '3 paper jam' >" + faultFile);

    FilledForm filled;
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    filled.print();
    QTRY_VERIFY_WITH_TIMEOUT(ShownMessage(filled.form), 3000 + TellWithin);
    qInfo("told after %lld ms, the window still for at most %lld ms: %s", clock.elapsed(),
          heartbeat.longestStill(), qPrintable(ShownMessage(filled.form)->text()));
    QVERIFY(clock.elapsed() >= 3000);
    QCOMPARE(ShownMessage(filled.form)->text(),
             "The printer page could not print the page (paper jam). The page was taken back; "
             "once the printer works again, click Print again.");
    QCOMPARE(filled.told.size(), 1);
    QCOMPARE(ShownTexts(filled.form), filled.shown);
    QVERIFY2(heartbeat.longestStill() < LongestStill,
             qPrintable(QString::number(heartbeat.longestStill())));
    DismissAll(filled.form);

    QFile::remove(faultFile);
    Run("cupsenable " + queue);
    printsOnceMended(filled);
}

void TestFeePrintFaults::twoPrintsTwoFailures()
{
    Run("echo '1 paper jam' >" + faultFile);
    FilledForm filled;
    Heartbeat heartbeat;
    filled.print();
    QTest::qWait(300);
    filled.print();
    QTRY_COMPARE_WITH_TIMEOUT(filled.told.size(), 2, 2000 + TellWithin);
    for (const QList<QVariant> &message : filled.told)
        QCOMPARE(message.value(0).toString(),
                 "The printer page could not print the page (paper jam). The page was taken "
                 "back; once the printer works again, click Print again.");
    const auto jobs = Jobs();
    QCOMPARE(jobs.size(), 2);
    QVERIFY(ShownMessage(filled.form));
    DismissAll(filled.form);
    QVERIFY2(heartbeat.longestStill() < LongestStill,
             qPrintable(QString::number(heartbeat.longestStill())));

    QFile::remove(faultFile);
    Run("cupsenable " + queue);
    printsOnceMended(filled);
}

QTEST_MAIN(TestFeePrintFaults)
#include "tst_feeprint_faults_cups.moc"
