#include "printing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QWidget>

#include <cups/cups.h>

#include <memory>

namespace {

// The page is drawn at this resolution; the window's own is 96 device-independent pixels to the
// inch, so the page shows it at its physical size.
constexpr int PageDpi = 1200;
constexpr qreal WindowDpi = 96;

QString Tr(const char *text)
{
    return QCoreApplication::translate("Printing", text);
}

QByteArray Queue(const QString &printer)
{
    return printer.section(u'/', 0, 0).toLocal8Bit(); // without an instance name
}

// The state CUPS reports for a printer: stopped, and its latest message.
struct PrinterState
{
    bool stopped = false;
    QString message;
};

PrinterState StateOf(const QString &printer)
{
    PrinterState state;
    const QByteArray queue = Queue(printer);
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr),
        [](cups_dest_t *d) { cupsFreeDests(1, d); });
    if (!dest)
        return state;
    auto option = [&](const char *name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    state.stopped = option("printer-state") == QString::number(IPP_PSTATE_STOPPED);
    state.message = option("printer-state-message");
    return state;
}

QString StoppedProblem(const QString &printer, const PrinterState &state)
{
    if (state.message.isEmpty())
        return Tr("The printer %1 has stopped, so the page was not printed. Once the printer "
                  "works again, click Print again.")
            .arg(printer);
    return Tr("The printer %1 has stopped (%2), so the page was not printed. Once the printer "
              "works again, click Print again.")
        .arg(printer, state.message);
}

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

PrintOutcome PrintOnDefaultPrinter(QWidget &widget, const QString &jobTitle)
{
    PrintOutcome outcome;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        http_t *server = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                      cupsEncryption(), 1, 1000, nullptr);
        httpClose(server);
        outcome.problem =
            !server
                ? Tr("The print system cannot be reached, so nothing was printed. Check that the "
                     "printing service is running, then click Print again.")
                : Tr("There is no default printer. Choose one in the system's printer settings, "
                     "then click Print again.");
        return outcome;
    }
    const QString name = printer.printerName();
    if (const PrinterState state = StateOf(name); state.stopped) {
        outcome.problem = StoppedProblem(name, state);
        return outcome;
    }

    const QByteArray pdf = PageOf(widget, printer.defaultPageSize(), jobTitle);

    // QPrinter hands its file to CUPS without looking at the answer, so a refused job would
    // pass for printed. The page goes to CUPS here instead, and every answer is read.
    const QByteArray queue = Queue(name);
    const QByteArray title = jobTitle.toUtf8();
    auto failed = [&] {
        outcome.problem = Tr("The page could not be sent to the printer %1: %2")
                              .arg(name, QString::fromUtf8(cupsLastErrorString()));
        return outcome;
    };
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0,
                                  nullptr);
    if (job == 0)
        return failed();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(),
                          CUPS_FORMAT_PDF, 1)
            != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size()))
               != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        failed();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return outcome;
    }
    outcome.job = {name, job};
    return outcome;
}

JobProgress CheckJob(const QString &printer, int job, QString *problem)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  wanted);
    std::unique_ptr<ipp_t, void (*)(ipp_t *)> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"),
                                                       ippDelete);
    if (!response)
        return JobProgress::Waiting;

    const int state = ippGetInteger(ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM), 0);
    if (state == IPP_JSTATE_COMPLETED)
        return JobProgress::Done;
    // A device that fails stops the printer, or sends the job back to wait for a retry: which
    // one is the printer's error policy.
    bool troubled = state >= IPP_JSTATE_STOPPED;
    ipp_attribute_t *reasons = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; i < ippGetCount(reasons); ++i) {
        const QByteArray reason = ippGetString(reasons, i, nullptr);
        troubled |= reason == "printer-stopped" || reason == "resources-are-not-ready";
    }
    const PrinterState printerState = StateOf(printer);
    if (!troubled && !printerState.stopped)
        return JobProgress::Waiting;

    QString message = QString::fromUtf8(ippGetString(
        ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_TEXT), 0, nullptr));
    if (message.isEmpty())
        message = printerState.message;
    *problem = message.isEmpty()
                   ? Tr("The printer %1 could not print the page. The page was taken back; once "
                        "the printer works again, click Print again.")
                         .arg(printer)
                   : Tr("The printer %1 could not print the page (%2). The page was taken back; "
                        "once the printer works again, click Print again.")
                         .arg(printer, message);
    return JobProgress::Failed;
}

void CancelJob(const QString &printer, int job)
{
    cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue(printer).constData(), job, 0);
}

} // namespace

extern "C" Q_DECL_EXPORT const Printing *RostertallyPrinting()
{
    static const Printing printing{PrintOnDefaultPrinter, CheckJob, CancelJob};
    return &printing;
}
