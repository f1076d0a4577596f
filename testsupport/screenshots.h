#pragma once
// Reading a compositor's screenshot: where a window's contents stand in it, and what its title
// bar holds; and a program's window as the X server shows it. Shared by the platform tests.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <optional>
#include <vector>

// How long a wait may take before the test calls the program or compositor hung: far past what
// a loaded machine needs, and no part of what is checked.
inline constexpr int PatienceMs = 120000;

// Where the window's own rendering of itself stands in the screenshot, if it does: the place
// where it differs least, and there in at most one pixel in a hundred (a caret, a hover).
inline std::optional<QPoint> Find(const QImage &shot, const QImage &contents)
{
    const int w = contents.width(), h = contents.height();
    const auto row = [](const QImage &image, int y) {
        return reinterpret_cast<const QRgb *>(image.constScanLine(y));
    };
    // A cheap first look at a few pixels spread over the window before the whole comparison: a
    // window whose top row is one colour (a black panel) would otherwise be compared whole at
    // every place of a desktop of that colour.
    std::vector<QPoint> probes;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            probes.emplace_back((w - 1) * i / 4, (h - 1) * j / 4);
    std::optional<QPoint> best;
    qint64 fewest = qint64(w) * h / 100 + 1;
    for (int top = 0; top + h <= shot.height(); ++top) {
        for (int left = 0; left + w <= shot.width(); ++left) {
            int mismatches = 0;
            for (const QPoint &p : probes)
                mismatches += row(shot, top + p.y())[left + p.x()] != row(contents, p.y())[p.x()];
            if (mismatches > 1) // one pixel in a hundred may differ: a caret, a hover
                continue;
            qint64 differing = 0;
            for (int y = 0; y < h && differing < fewest; ++y) {
                const QRgb *a = row(shot, top + y) + left, *b = row(contents, y);
                for (int x = 0; x < w; ++x)
                    differing += a[x] != b[x];
            }
            if (differing < fewest) {
                fewest = differing;
                best = QPoint(left, top);
            }
        }
    }
    return best;
}

// Qt's own decoration draws its maximise button as the outline of a box: marked on all four
// sides and plain inside. Looks for one among the buttons at the right end of the title bar,
// away from the caption's letters.
inline bool ShowsMaximiseButton(const QImage &shot, QRect titleBar)
{
    titleBar.setLeft(titleBar.right() - 100);
    titleBar &= shot.rect();
    const int background = qGray(shot.pixel(titleBar.left() + 2, titleBar.center().y()));
    const auto mark = [&](int x, int y) { return qAbs(qGray(shot.pixel(x, y)) - background) > 20; };
    for (int y = titleBar.top(); y < titleBar.bottom(); ++y) {
        for (int x = titleBar.left() + 1; x < titleBar.right(); ++x) {
            // The top side: a run of marks that starts here.
            if (!mark(x, y) || mark(x - 1, y))
                continue;
            int right = x;
            while (right < titleBar.right() && mark(right + 1, y))
                ++right;
            // The left and right sides go down together; the bottom is where they end.
            int bottom = y;
            while (bottom < titleBar.bottom() && mark(x, bottom + 1) && mark(right, bottom + 1))
                ++bottom;
            const int width = right - x + 1, height = bottom - y + 1;
            if (width < 6 || width > 24 || height < 6 || height > 24)
                continue;
            bool closed = true;
            for (int i = x; i <= right && closed; ++i)
                closed = mark(i, bottom);
            if (closed && !mark((x + right) / 2, (y + bottom) / 2 + 1))
                return true;
        }
    }
    return false;
}

// The first frame of the window of the process `pid` on the X server of DISPLAY: two pictures in
// a row alike; none where it shows no one window or does not settle.
inline QImage FirstFrame(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    if (!search.waitForFinished(PatienceMs)) {
        qWarning("cannot run xdotool: %s", qPrintable(search.errorString()));
        return {};
    }
    const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
    if (ids.size() != 1)
        return {};
    const WId id = ids.first().toULongLong();
    QImage last;
    QDeadlineTimer deadline(PatienceMs);
    while (!deadline.hasExpired()) {
        QTest::qWait(100);
        const QImage next =
            QGuiApplication::primaryScreen()->grabWindow(id).toImage().convertToFormat(
                QImage::Format_RGB32);
        if (!next.isNull() && next == last)
            return next;
        last = next;
    }
    return {};
}
