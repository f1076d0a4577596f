#pragma once

#include "printing.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>

class PrintWorker;

// Prints pages and follows each job until it is over, so that the user hears of every failure
// and a failed job is withdrawn before it can print later by surprise.
//
// Every call to the print service runs on a thread of its own: a service that stalls, or a
// server that takes the connection and never answers, would otherwise hold the window still
// for as long as libcups waits (minutes). Each call there gives up after AnswerWithin, and all
// of them at once when the watch ends, so that closing the window never waits on the service.
class PrintWatch : public QObject
{
    Q_OBJECT

public:
    // How often a followed job is looked at.
    static constexpr std::chrono::milliseconds CheckEvery{250};

    using Render = std::function<QByteArray(const QPageSize &paper)>;

    explicit PrintWatch(QObject *parent = nullptr);
    ~PrintWatch() override;

    // Finds the default printer off this thread, has `render` draw the page for its paper here,
    // hands the page over off this thread again and follows the job. Each call is a job of its
    // own; every outcome worth telling comes as `told`.
    void print(const Printing &printing, const QString &title, Render render);

signals:
    void told(const QString &message);
    // The seam the print tests wait on; the window has no use for it. One print is over:
    // nothing more will be told of it.
    void finished();

private:
    void chosen(const PrinterChoice &choice);

    struct Pending
    {
        QString title;
        Render render;
    };

    // Read by libcups while it connects: an int, written and read here through atomic_ref.
    alignas(std::atomic_ref<int>::required_alignment) int stop = 0;
    QThread thread;
    PrintWorker *worker = nullptr;
    std::deque<Pending> pending; // printers asked for, in order
};
