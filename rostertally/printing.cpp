#include "printing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QWidget>

#include <cups/cups.h>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("Printing", text);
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
    writer.setResolution(1200);
    QPainter painter(&writer);
    const qreal scale = writer.resolution() / 96.0;
    painter.scale(scale, scale);
    // Rendered, not grabbed: the controls draw themselves onto the page, text as text.
    widget.render(&painter);
    painter.end();
    return pdf;
}

} // namespace

std::optional<QString> PrintOnDefaultPrinter(QWidget &widget, const QString &jobTitle)
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return Tr("There is no default printer. Choose one in the system's printer settings, "
                  "then click Print again.");

    const QByteArray pdf = PageOf(widget, printer.defaultPageSize(), jobTitle);

    // QPrinter hands its file to CUPS without looking at the answer, so a refused job would
    // pass for printed. The page goes to CUPS here instead, and every answer is read.
    const QString name = printer.printerName();
    const QByteArray queue = name.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray title = jobTitle.toUtf8();
    auto failed = [&name]() -> std::optional<QString> {
        return Tr("The page could not be sent to the printer %1: %2")
            .arg(name, QString::fromUtf8(cupsLastErrorString()));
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
        std::optional<QString> reason = failed();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return reason;
    }
    return std::nullopt;
}
