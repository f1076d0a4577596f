#pragma once

#include <QString>

class QWidget;

// A page handed to CUPS, or the reason in plain words why it could not be.
struct PrintOutcome
{
    QString problem; // empty when the page is with CUPS
    QString printer;
    int job = 0;
};

// Prints an image of the widget, as it shows now, on the default printer: one page, at the
// widget's physical size (96 device-independent pixels to the inch), with its text drawn at the
// printer's resolution. Nothing is sent to a printer that is paused.
PrintOutcome PrintOnDefaultPrinter(QWidget &widget, const QString &jobTitle);

enum class JobProgress { Waiting, Done, Failed };

// What has become of a job so far. A job that waits for a printer that has stopped has failed:
// `problem` then says what stopped it.
JobProgress CheckJob(const QString &printer, int job, QString *problem);

void CancelJob(const QString &printer, int job);
