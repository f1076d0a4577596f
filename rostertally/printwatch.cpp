#include "printwatch.h"

PrintWatch::PrintWatch(QObject *parent) : QObject(parent)
{
    timer.setInterval(CheckEvery);
    connect(&timer, &QTimer::timeout, this, &PrintWatch::check);
}

void PrintWatch::watch(const Printing &with, const PrintedJob &printed)
{
    printing = &with;
    job = printed;
    clock.start();
    timer.start();
}

void PrintWatch::check()
{
    QString problem;
    switch (printing->check(job.printer, job.id, &problem)) {
    case JobProgress::Done:
        timer.stop();
        break;
    case JobProgress::Failed:
        timer.stop();
        printing->cancel(job.printer, job.id);
        emit failed(problem);
        break;
    case JobProgress::Waiting:
        if (std::chrono::milliseconds(clock.elapsed()) > WatchFor)
            timer.stop();
        break;
    }
}
