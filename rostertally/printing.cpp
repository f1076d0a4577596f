#include "printing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <cups/cups.h>

#include <atomic>
#include <memory>
#include <optional>

struct PrintConnection
{
    explicit PrintConnection(int &stop) : stop(stop) {}
    ~PrintConnection() { httpClose(http); }
    PrintConnection(const PrintConnection &) = delete;
    PrintConnection &operator=(const PrintConnection &) = delete;

    PrinterChoice choose();
    PrintOutcome send(const QString &printer, const QByteArray &pdf, const QString &title);
    JobState check(const PrintedJob &job, QString *problem);
    JobState withdraw(const PrintedJob &job);

    int &stop;
    http_t *http = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool silent = false; // the last call gave up waiting for an answer
};

namespace {

// The page is drawn at this resolution; the window's own is 96 device-independent pixels to the
// inch, so the page shows it at its physical size.
constexpr int PageDpi = 1200;
constexpr qreal WindowDpi = 96;

// How often a wait on the service looks whether it should end: what ending the program can be
// kept waiting by a service that does not answer.
constexpr double LookEvery = 0.1; // seconds

// The page goes out in pieces of this size, each one with the whole answer time of its own.
constexpr qsizetype PieceSize = 64 * 1024;

QString Tr(const char *text)
{
    return QCoreApplication::translate("Printing", text);
}

QString Unreachable()
{
    return Tr("The print system cannot be reached, so nothing was printed. Check that the "
              "printing service is running, then click Print again.");
}

QString Silent()
{
    return Tr("The print service does not answer, so nothing was printed. Check that the "
              "printing service is running, then click Print again.");
}

bool Stopping(const PrintConnection &service)
{
    return std::atomic_ref<int>(service.stop).load() != 0;
}

int KeepWaiting(http_t *, void *data)
{
    auto &service = *static_cast<PrintConnection *>(data);
    if (Stopping(service))
        return 0;
    if (std::chrono::steady_clock::now() >= service.deadline) {
        service.silent = true;
        return 0;
    }
    return 1;
}

void Close(PrintConnection &service)
{
    httpClose(service.http);
    service.http = nullptr;
}

// Connects when there is no connection, and gives the next call its time to be answered.
bool Ready(PrintConnection &service)
{
    service.silent = false;
    service.deadline = std::chrono::steady_clock::now() + AnswerWithin;
    if (service.http)
        return true;
    if (Stopping(service))
        return false;
    cupsSetServer(nullptr); // the server named now: settings may have changed since the last
    service.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(AnswerWithin.count()), &service.stop);
    if (!service.http)
        return false;
    httpSetTimeout(service.http, LookEvery, KeepWaiting, &service);
    return true;
}

// After a call without an answer the connection is in the middle of an exchange: the next call
// starts on a new one. cupsGetNamedDest calls every failure "not found", a lost connection too,
// so the connection's own status is read beside the last error.
bool Answered(PrintConnection &service)
{
    if (!service.silent && !Stopping(service) && httpGetStatus(service.http) != HTTP_STATUS_ERROR
        && cupsLastError() != IPP_STATUS_ERROR_INTERNAL
        && cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return true;
    Close(service);
    return false;
}

// Why the last call, which Answered found unanswered, came to nothing.
QString NoAnswer(const PrintConnection &service)
{
    return service.silent ? Silent() : Unreachable();
}

using Response = std::unique_ptr<ipp_t, void (*)(ipp_t *)>;

Response Ask(PrintConnection &service, ipp_t *request, const char *resource)
{
    if (!Ready(service)) {
        ippDelete(request);
        return {nullptr, ippDelete};
    }
    Response response(cupsDoRequest(service.http, request, resource), ippDelete);
    if (!Answered(service))
        response.reset();
    return response;
}

// A request from this user about the printer or job at `uri`, for the attributes `wanted`.
ipp_t *Request(ipp_op_t operation, const char *uriName, const QByteArray &uri,
               std::initializer_list<const char *> wanted = {})
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    if (wanted.size() > 0)
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(wanted.size()), nullptr, wanted.begin());
    return request;
}

QByteArray Queue(const QString &printer)
{
    return printer.section(u'/', 0, 0).toUtf8(); // without an instance name
}

QByteArray PrinterUri(const QString &printer)
{
    return "ipp://localhost/printers/" + Queue(printer);
}

QString Text(ipp_t *response, const char *name)
{
    return QString::fromUtf8(
        ippGetString(ippFindAttribute(response, name, IPP_TAG_TEXT), 0, nullptr));
}

QString StoppedProblem(const QString &printer, const QString &message)
{
    if (message.isEmpty())
        return Tr("The printer %1 has stopped, so the page was not printed. Once the printer "
                  "works again, click Print again.")
            .arg(printer);
    return Tr("The printer %1 has stopped (%2), so the page was not printed. Once the printer "
              "works again, click Print again.")
        .arg(printer, message);
}

// The paper a printer takes by default, from its media keyword.
QPageSize PaperOf(const char *media)
{
    if (!media)
        return {};
    const pwg_media_t *size = pwgMediaForPWG(media);
    if (!size)
        size = pwgMediaForLegacy(media);
    if (!size)
        size = pwgMediaForPPD(media);
    if (!size || size->width <= 0 || size->length <= 0)
        return {};
    return QPageSize(QSizeF(size->width / 100.0, size->length / 100.0), QPageSize::Millimeter);
}

} // namespace

PrinterChoice PrintConnection::choose()
{
    PrinterChoice choice;
    if (!Ready(*this)) {
        choice.problem = Unreachable();
        return choice;
    }
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(http, nullptr, nullptr), [](cups_dest_t *d) { cupsFreeDests(1, d); });
    if (!dest) {
        choice.problem = Answered(*this)
                             ? Tr("There is no default printer. Choose one in the system's "
                                  "printer settings, then click Print again.")
                             : NoAnswer(*this);
        return choice;
    }
    auto option = [&](const char *name) {
        return cupsGetOption(name, dest->num_options, dest->options);
    };
    choice.printer = QString::fromUtf8(dest->name);
    if (dest->instance)
        choice.printer += u'/' + QString::fromUtf8(dest->instance);
    if (QByteArray(option("printer-state")) == QByteArray::number(IPP_PSTATE_STOPPED)) {
        choice.problem =
            StoppedProblem(choice.printer, QString::fromUtf8(option("printer-state-message")));
        return choice;
    }
    choice.paper = PaperOf(option("media"));
    return choice;
}

namespace {

QByteArray PageOf(QWidget &widget, const QPageSize &paper, const QString &title)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageSize(paper.isValid() ? paper : QPageSize(QPageSize::A4));
    // Half an inch keeps the picture inside what any printer can reach.
    writer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    writer.setResolution(PageDpi);
    QPainter painter(&writer);
    const qreal scale = writer.resolution() / WindowDpi;
    // Styles keep what they draw (button faces) as pictures at the screen's resolution whenever
    // the painter only moves and scales. A shear far below one dot of the page makes them draw
    // lines and fills instead.
    constexpr qreal UnseenShear = 1e-9;
    painter.setTransform(QTransform(scale, UnseenShear, UnseenShear, scale, 0, 0));
    // Rendered, not grabbed: the controls draw themselves onto the page, text as text, and the
    // frame as the lines it draws on screen.
    widget.render(&painter);
    painter.end();
    return pdf;
}

// As cupsCreateJob, which, when the service does not answer its first question, goes on to
// look for the printer on the network through a connection of its own that waits a minute.
int CreateJob(PrintConnection &service, const QByteArray &queue, const QByteArray &title)
{
    ipp_t *request =
        Request(IPP_OP_CREATE_JOB, "printer-uri", PrinterUri(QString::fromUtf8(queue)));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    const Response response = Ask(service, request, ("/printers/" + queue).constData());
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return 0;
    return ippGetInteger(ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER), 0);
}

} // namespace

PrintOutcome PrintConnection::send(const QString &printer, const QByteArray &pdf,
                                   const QString &jobTitle)
{
    // QPrinter hands its file to CUPS without looking at the answer, so a refused job would
    // pass for printed. The page goes to CUPS here instead, and every answer is read.
    PrintOutcome outcome;
    const QByteArray queue = Queue(printer);
    const QByteArray title = jobTitle.toUtf8();
    auto failed = [&] {
        outcome.problem = Answered(*this)
                              ? Tr("The page could not be sent to the printer %1: %2")
                                    .arg(printer, QString::fromUtf8(cupsLastErrorString()))
                              : NoAnswer(*this);
        return outcome;
    };
    const int job = CreateJob(*this, queue, title);
    if (job == 0)
        return failed();
    outcome.job = {printer, job};
    if (!Ready(*this)
        || cupsStartDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
               != HTTP_STATUS_CONTINUE)
        return failed();
    for (qsizetype at = 0; at < pdf.size(); at += PieceSize) {
        const qsizetype length = std::min(PieceSize, pdf.size() - at);
        if (!Ready(*this)
            || cupsWriteRequestData(http, pdf.constData() + at, size_t(length))
                   != HTTP_STATUS_CONTINUE)
            return failed();
    }
    if (!Ready(*this))
        return failed();
    const ipp_status_t finished = cupsFinishDocument(http, queue.constData());
    // Without an answer cupsFinishDocument gives the status of the request before: the page is
    // with the service, but whether it takes it is not known.
    if (silent) {
        Answered(*this);
        outcome.unanswered = true;
        return outcome;
    }
    if (finished != IPP_STATUS_OK)
        return failed();
    return outcome;
}

namespace {

Response JobAttributes(PrintConnection &service, const PrintedJob &job)
{
    return Ask(service,
               Request(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
                       "ipp://localhost/jobs/" + QByteArray::number(job.id),
                       {"job-state", "job-state-reasons", "job-state-message",
                        "job-printer-state-message"}),
               "/");
}

// Printed, Cancelled, Forgotten, or Going for a job that is not over; Silent without an answer.
JobState StateOf(const Response &response)
{
    if (!response)
        return JobState::Silent;
    // Gone from the service's history while it was followed (purged, or lost when the service
    // started again): nothing tells whether it printed.
    if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return JobState::Forgotten;
    switch (ippGetInteger(ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM), 0)) {
    case IPP_JSTATE_COMPLETED:
        return JobState::Printed;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return JobState::Cancelled;
    default:
        return JobState::Going;
    }
}

// Why a job the window did not withdraw was cancelled: with its queue, deleted (CUPS then
// cancels the queue's jobs as if their owners had), or by someone; nullopt where the service did
// not answer the question of the printer.
std::optional<QString> CancelledWhy(PrintConnection &service, const PrintedJob &job)
{
    const Response printer = Ask(service,
                                 Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                         PrinterUri(job.printer), {"printer-state"}),
                                 "/");
    if (!printer)
        return std::nullopt;
    if (ippGetStatusCode(printer.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return Tr("the printer has been deleted from the print system");
    return Tr("it was cancelled outside this window");
}

} // namespace

JobState PrintConnection::check(const PrintedJob &job, QString *problem)
{
    const Response response = JobAttributes(*this, job);
    const int state = ippGetInteger(ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM), 0);
    // The window withdraws jobs through withdraw() alone: a job found cancelled here was
    // cancelled by someone else, or by CUPS with its queue.
    if (state == IPP_JSTATE_CANCELED) {
        const std::optional<QString> why = CancelledWhy(*this, job);
        if (!why)
            return JobState::Silent;
        *problem = Tr("The page for the printer %1 was not printed: %2. Click Print again to "
                      "print it.")
                       .arg(job.printer, *why);
        return JobState::Cancelled;
    }
    // An aborted job is a failure to tell, not a cancel by someone else.
    if (const JobState known = StateOf(response);
        known != JobState::Going && state != IPP_JSTATE_ABORTED)
        return known;

    // A device that fails stops the printer, holds the job back for a retry or aborts it:
    // which one is the printer's error policy.
    bool troubled = state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_ABORTED;
    QStringList reasons;
    ipp_attribute_t *reasonList =
        ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasonList); ++i) {
        const QByteArray reason = ippGetString(reasonList, i, nullptr);
        troubled |= reason == "printer-stopped" || reason == "resources-are-not-ready";
        if (reason != "none" && reason != "job-incoming" && reason != "job-printing")
            reasons << QString::fromLatin1(reason);
    }

    const Response printer =
        Ask(*this,
            Request(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", PrinterUri(job.printer),
                    {"printer-state", "printer-state-message"}),
            "/");
    if (!printer)
        return JobState::Silent;
    troubled |= ippGetInteger(ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM), 0)
                == IPP_PSTATE_STOPPED;
    if (!troubled)
        return JobState::Going;

    // The printer's own words first; its keywords only where it gave none.
    QString why = Text(printer.get(), "printer-state-message");
    if (why.isEmpty())
        why = Text(response.get(), "job-printer-state-message");
    if (why.isEmpty())
        why = reasons.join(QStringLiteral(", "));
    *problem = why.isEmpty()
                   ? Tr("The printer %1 could not print the page. The page was taken back; once "
                        "the printer works again, click Print again.")
                         .arg(job.printer)
                   : Tr("The printer %1 could not print the page (%2). The page was taken back; "
                        "once the printer works again, click Print again.")
                         .arg(job.printer, why);
    return JobState::Failed;
}

JobState PrintConnection::withdraw(const PrintedJob &job)
{
    if (!Ready(*this))
        return JobState::Silent;
    // Refused for a job that is already over; what it became is read below either way.
    cupsCancelJob2(http, Queue(job.printer).constData(), job.id, 0);
    if (!Answered(*this))
        return JobState::Silent;
    return StateOf(JobAttributes(*this, job));
}

extern "C" Q_DECL_EXPORT const Printing *RostertallyPrinting()
{
    static const Printing printing{
        .connect = [](int &stop) { return new PrintConnection(stop); },
        .disconnect = [](PrintConnection *connection) { delete connection; },
        .choose = [](PrintConnection &connection) { return connection.choose(); },
        .send = [](PrintConnection &connection, const QString &printer, const QByteArray &pdf,
                   const QString &title) { return connection.send(printer, pdf, title); },
        .check = [](PrintConnection &connection, const PrintedJob &job,
                    QString *problem) { return connection.check(job, problem); },
        .withdraw = [](PrintConnection &connection,
                       const PrintedJob &job) { return connection.withdraw(job); },
        .page = PageOf,
    };
    return &printing;
}
