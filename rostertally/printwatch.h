#pragma once

#include "printing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// A printer that fails does so within moments of taking a job. The watch follows a job that
// long, so that the user hears of a failure, and withdraws a failed job so that it does not
// print later by surprise. A job still waiting after that is a busy printer, not a broken one.
class PrintWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds CheckEvery{100};
    static constexpr std::chrono::milliseconds WatchFor{1500};

    explicit PrintWatch(QObject *parent = nullptr);

    // Follows the job, in place of any job followed before.
    void watch(const Printing &printing, const PrintedJob &job);

signals:
    void failed(const QString &problem);

private:
    void check();

    const Printing *printing = nullptr;
    PrintedJob job;
    QTimer timer;
    QElapsedTimer clock;
};
