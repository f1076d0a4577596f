#include "printwatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace {

// What is told of a job for the printer %1 after it went out.
constexpr const char *StoppedAnswering = QT_TRANSLATE_NOOP(
    "Printing", "The print service has stopped answering while it holds the page for the printer "
                "%1, so it is not known whether the page will print. If it cannot be printed, "
                "this window says so once the service answers again.");
constexpr const char *PrintedAfterAll = QT_TRANSLATE_NOOP(
    "Printing",
    "The print service has answered again, and the printer %1 has printed the page after all.");
constexpr const char *NotPrinted = QT_TRANSLATE_NOOP(
    "Printing", "The print service has answered again: the page for the printer %1 was "
                "cancelled and not printed. Click Print again to print it.");
constexpr const char *Forgotten = QT_TRANSLATE_NOOP(
    "Printing", "The print service no longer knows the page for the printer %1, so it may not "
                "have printed; look at the printer. If the page is not there, click Print again.");

} // namespace

// The print thread's side: one request at a time, in the order asked, and between them a look
// at every job still followed.
class PrintWorker : public QObject
{
    Q_OBJECT

public:
    PrintWorker(const Printing &printing, int &stop)
        : printing(printing),
          stop(stop),
          service(printing.connect(stop))
    {
        timer.setInterval(PrintWatch::CheckEvery);
        connect(&timer, &QTimer::timeout, this, &PrintWorker::follow);
    }
    ~PrintWorker() override { printing.disconnect(service); }

    void choose() { emit chosen(printing.choose(*service)); }

    void send(const QString &printer, const QByteArray &pdf, const QString &title)
    {
        const PrintOutcome outcome = printing.send(*service, printer, pdf, title);
        if (outcome.problem)
            emit told(*outcome.problem);
        if (outcome.job.id == 0)
            return emit finished();
        // A job whose page could not follow is withdrawn: the user has been told it was not
        // printed, which stays true unless the service, once it answers, printed it first.
        Followed followed{.job = outcome.job, .withdrawing = outcome.problem.has_value()};
        if (outcome.problem)
            followed.told = Told::NotPrinted;
        if (outcome.unanswered)
            silent(followed);
        jobs.push_back(followed);
        timer.start();
    }

signals:
    void chosen(const PrinterChoice &choice);
    void told(const QString &message);
    void finished();

private:
    // What the user was last told of a job, so that only news is told.
    enum class Told {
        Nothing, // it is printing, as far as the user knows
        NotPrinted, // its page could not follow
        Unknown, // it may or may not print
    };

    struct Followed
    {
        PrintedJob job;
        bool withdrawing = false;
        QString failure = {}; // told once the job is sure not to print
        Told told = Told::Nothing;
        bool silenceTold = false; // the service's present silence
    };

    // False while the job is still to be followed.
    bool over(Followed &followed)
    {
        JobState state = JobState::Failed; // until the service confirms it withdrawn
        if (!followed.withdrawing)
            state = printing.check(*service, followed.job, &followed.failure);
        if (state == JobState::Failed) {
            followed.withdrawing = true;
            state = printing.withdraw(*service, followed.job);
        }
        switch (state) {
        case JobState::Going:
            followed.silenceTold = false;
            return false;
        case JobState::Failed:
        case JobState::Silent:
            return silent(followed);
        case JobState::Printed:
            // Only a page the user was told had not gone out: one that failed is told nothing.
            if (followed.told == Told::NotPrinted)
                tell(PrintedAfterAll, followed);
            return true;
        case JobState::Cancelled:
            // "Taken back" is said only now, once the service has the job cancelled; a cancel
            // the window did not ask for is told in the words check() gave it.
            if (!followed.failure.isEmpty())
                emit told(followed.failure);
            else if (followed.told == Told::Unknown)
                tell(NotPrinted, followed);
            return true;
        case JobState::Forgotten:
            tell(Forgotten, followed);
            return true;
        }
        return false;
    }

    void tell(const char *text, const Followed &followed)
    {
        emit told(QCoreApplication::translate("Printing", text).arg(followed.job.printer));
    }

    bool silent(Followed &followed)
    {
        // Only a job the user believes to be printing needs the word; one being withdrawn was
        // told about already, or is told about once withdrawn.
        if (!followed.withdrawing && !followed.silenceTold && !std::atomic_ref<int>(stop).load()) {
            followed.silenceTold = true;
            followed.told = Told::Unknown;
            tell(StoppedAnswering, followed);
        }
        return false;
    }

    void follow()
    {
        for (auto it = jobs.begin(); it != jobs.end() && !std::atomic_ref<int>(stop).load();) {
            if (!over(*it)) {
                ++it;
                continue;
            }
            it = jobs.erase(it);
            emit finished();
        }
        if (jobs.empty())
            timer.stop();
    }

    const Printing &printing;
    int &stop;
    PrintConnection *service;
    std::vector<Followed> jobs;
    QTimer timer{this}; // moves to the print thread with its worker
};

PrintWatch::PrintWatch(QObject *parent) : QObject(parent)
{
    thread.setObjectName(QStringLiteral("print"));
}

PrintWatch::~PrintWatch()
{
    if (!worker)
        return;
    // Every wait on the service looks at `stop` within a tenth of a second, so the thread ends
    // that soon, whatever the service does.
    std::atomic_ref<int>(stop).store(1);
    thread.quit();
    thread.wait();
}

void PrintWatch::print(const Printing &printing, const QString &title, Render render)
{
    if (!worker) {
        worker = new PrintWorker(printing, stop);
        worker->moveToThread(&thread);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &PrintWorker::chosen, this, &PrintWatch::chosen);
        connect(worker, &PrintWorker::told, this, &PrintWatch::told);
        connect(worker, &PrintWorker::finished, this, &PrintWatch::finished);
        thread.start();
    }
    pending.push_back({title, std::move(render)});
    QMetaObject::invokeMethod(worker, &PrintWorker::choose, Qt::QueuedConnection);
}

void PrintWatch::chosen(const PrinterChoice &choice)
{
    const Pending asked = std::move(pending.front());
    pending.pop_front();
    if (choice.problem) {
        emit told(*choice.problem);
        return emit finished();
    }
    const QByteArray pdf = asked.render(choice.paper);
    QMetaObject::invokeMethod(
        worker,
        [worker = worker, printer = choice.printer, pdf, title = asked.title] {
            worker->send(printer, pdf, title);
        },
        Qt::QueuedConnection);
}

#include "printwatch.moc"
