#pragma once

#include <QString>

#include <optional>

class QWidget;

// A job CUPS has taken.
struct PrintedJob
{
    QString printer;
    int id = 0;
};

// A page handed to CUPS, or the reason in plain words why it could not be.
struct PrintOutcome
{
    std::optional<QString> problem; // none when the page is with CUPS, as `job`
    PrintedJob job;
};

enum class JobProgress { Waiting, Done, Failed };

// Printing lives in a module of its own, loaded on the first "&Print": Qt Print Support and
// libcups with its libraries take the start some milliseconds and megabytes that the first
// frame does not need.
struct Printing
{
    // Prints an image of the widget, as it shows now, on the default printer: one page, at the
    // widget's physical size (96 device-independent pixels to the inch), with its text drawn
    // at the printer's resolution. Nothing is sent to a printer that is paused.
    PrintOutcome (*print)(QWidget &widget, const QString &jobTitle);

    // What has become of a job so far. A job that waits for a printer that has stopped has
    // failed: `problem` then says what stopped it.
    JobProgress (*check)(const QString &printer, int job, QString *problem);

    void (*cancel)(const QString &printer, int job);
};

// The printing module, loaded on first use; null with the reason in `error` when it cannot be.
const Printing *LoadPrinting(QString *error);
