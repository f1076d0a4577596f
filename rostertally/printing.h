#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

// Long enough for a busy print service to answer one request, short enough that a user who
// clicked Print hears that nothing is happening before wondering.
inline constexpr std::chrono::milliseconds AnswerWithin{5000};

// The printer a page goes to, or the reason in plain words why there is none to use.
struct PrinterChoice
{
    std::optional<QString> problem;
    QString printer;
    QPageSize paper; // invalid when the printer names none
};

// A job CUPS has made.
struct PrintedJob
{
    QString printer;
    int id = 0;
};

// A page handed to CUPS, or the reason in plain words why it could not be. A job made for a page
// that then could not follow is given too: it has to be withdrawn, or it may print later.
struct PrintOutcome
{
    std::optional<QString> problem;
    PrintedJob job;
    bool unanswered = false; // the page went out whole, and the service said nothing to it
};

// What has become of a job, as far as the print service tells.
enum class JobState {
    Going, // not over yet
    Printed,
    Cancelled,
    Failed, // will not print as it is: withdraw it
    Forgotten, // the service no longer knows it: whether it printed cannot be told
    Silent, // the service did not answer: nothing is known
};

// A connection to the print service, made by the printing module and used by one thread at a
// time. Every call through it gives up once the service has stayed silent for `AnswerWithin`,
// and at once when its stop flag is set, so that the thread that waits on it can always be ended.
struct PrintConnection;

// Printing lives in a module of its own, loaded on the first "&Print": Qt's PDF writer and
// libcups with its libraries take the start some milliseconds and megabytes that the first
// frame does not need. Only `page` runs on the window's thread; a connection is used on a thread
// of its own (see PrintWatch).
struct Printing
{
    // `stop` is read by libcups itself while it connects, so it is an int: set it (through
    // std::atomic_ref) to end every call on the connection within a tenth of a second.
    PrintConnection *(*connect)(int &stop);
    void (*disconnect)(PrintConnection *connection);

    // The default printer, and the paper it takes. A printer that is paused is no choice.
    PrinterChoice (*choose)(PrintConnection &connection);

    PrintOutcome (*send)(PrintConnection &connection, const QString &printer, const QByteArray &pdf,
                         const QString &title);

    // A job that waits for a printer that has stopped has failed: `problem` then says what
    // stopped it, in the printer's own words where it has any. A job cancelled by someone else
    // (or with its deleted queue) is Cancelled, and `problem` says that it did not print and why.
    JobState (*check)(PrintConnection &connection, const PrintedJob &job, QString *problem);

    // Cancels the job and reads back what it became.
    JobState (*withdraw)(PrintConnection &connection, const PrintedJob &job);

    // An image of the widget, as it shows now, as one page of PDF: at the widget's physical size
    // (96 device-independent pixels to the inch), with its text drawn at the printer's
    // resolution. On the widget's thread.
    QByteArray (*page)(QWidget &widget, const QPageSize &paper, const QString &title);
};

// The printing module, loaded on first use; null with the reason in `error` when it cannot be.
const Printing *LoadPrinting(QString *error);
