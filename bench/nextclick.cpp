// What "&Next" costs the fee window with names of every kind: bench/nextclick [ROUNDS] [FONT]
//
// One window per kind of name, all five names of that kind, "Sixth Months". Each round clicks
// &Next once in every window, with months that differ from the round before so that every result
// is written anew, then handles the events it posted, its repaint among them: the click as the
// user meets it, until its results are drawn. The first round is the first click of each window
// and is told apart; it goes in the kinds' order, so that the session's first click, which pays
// for what Qt sets up once for every window (a font for a character the window's font lacks), is
// with short names, as most sessions' is. Every later round goes in a fresh random order. A click
// whose total or cost lines are not the fee rules' counts as failed. Prints, per kind, the first
// click, the median and the 90th percentile of the others, in milliseconds of the program's own
// work (its thread's processor time, which other programs on a busy machine do not stretch), and
// the characters the results laid out per click. FONT ("Cantarell,11", as QFont::fromString reads
// it) is the application's font, as a desktop's reaches the programs; Qt's own where none is
// given.
#include "form1.h"
#include "resultlabel.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Kind
{
    const char *name;
    QString start, repeated; // a name is its start, then `repeated` up to its length
    qsizetype length;
};

QString NameOf(const Kind &kind)
{
    QString name = kind.start;
    while (!kind.repeated.isEmpty() && name.size() + kind.repeated.size() <= kind.length)
        name += kind.repeated;
    return name;
}

// The work of this thread alone, in milliseconds: other programs on the machine do not count.
double WorkMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(2, atoi(argv[1])) : 51;
    if (argc > 2) {
        QFont font;
        if (!font.fromString(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "nextclick: not a font: %s\n", argv[2]);
            return 2;
        }
        QApplication::setFont(font);
    }
    constexpr qsizetype Entry = 32767; // what an entry holds
    const Kind kinds[] = {
        {"short names", "Ann", "", 3},
        {"10,000 letters", "", "Bartholomew ", 10000},
        {"letter + 32,766 combining accents", "a", QStringLiteral("\u0301"), Entry},
        {"32,767 U+FDFD", "", QStringLiteral("\uFDFD"), Entry},
        {"letter + 32,766 zero-width spaces", "A", QStringLiteral("\u200B"), Entry},
        {"32,767 Devanagari", "", QStringLiteral("कि"), Entry},
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    std::vector<std::unique_ptr<Form1>> windows;
    for (const Kind &kind : kinds) {
        auto form = std::make_unique<Form1>(us);
        form->show();
        form->findChild<QRadioButton *>("Option6")->click();
        for (int row = 1; row <= 5; ++row)
            form->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(row))->setText(NameOf(kind));
        windows.push_back(std::move(form));
    }
    QApplication::processEvents();

    const int count = int(std::size(kinds));
    std::vector<double> first(count);
    std::vector<std::vector<double>> later(count);
    std::vector<qint64> characters(count);
    std::vector<int> failed(count);
    std::mt19937 random(std::random_device{}());
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0)
            std::shuffle(order.begin(), order.end(), random);
        for (const int i : order) {
            Form1 &form = *windows[i];
            const int months = 12 + round;
            for (int row = 6; row <= 10; ++row)
                form.findChild<QLineEdit *>(QStringLiteral("Text%1").arg(row))
                    ->setText(QString::number(months));
            const qint64 before = ResultLabel::laidOutCharacters();
            const double start = WorkMs();
            form.findChild<QPushButton *>("Command1")->click();
            QApplication::processEvents();
            const double ms = WorkMs() - start;
            characters[i] = ResultLabel::laidOutCharacters() - before;
            const QString cost = CurrencyText(months * MonthlyFee, 2, us);
            const bool right = form.findChild<QLabel *>("TotalFee")->text() == "$59.70"
                               && form.findChild<QLabel *>("CharacterFive")
                                      ->text()
                                      .endsWith(" has cost you " + cost);
            failed[i] += !right;
            if (round == 0)
                first[i] = ms;
            else
                later[i].push_back(ms);
        }
    }
    std::printf("%-36s %10s %10s %10s %12s %7s\n", "names (all five)", "first ms", "median ms",
                "p90 ms", "laid out", "failed");
    for (int i = 0; i < count; ++i)
        std::printf("%-36s %10.2f %10.3f %10.3f %12lld %4d/%d\n", kinds[i].name, first[i],
                    Percentile(later[i], 0.5), Percentile(later[i], 0.9), (long long)characters[i],
                    failed[i], rounds);
    return 0;
}
