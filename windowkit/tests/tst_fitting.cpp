// Fitting from an estimate: the same size as walking down step by step, from fewer sizes tried.
#include "textfitting.h"
#include "nowarnings.h"

#include <QFontInfo>
#include <QSet>
#include <QTest>

namespace {

QFont Sized(const QString &size)
{
    QFont font(QStringLiteral("DejaVu Sans")); // installed with the build's packages
    if (size.endsWith(u"px"))
        font.setPixelSize(size.chopped(2).toInt());
    else
        font.setPointSizeF(size.chopped(2).toDouble());
    return font;
}

QString SizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                : QStringLiteral("%1pt").arg(font.pointSizeF());
}

} // namespace

class TestFitting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sameAsWalkingDown_data();
    void sameAsWalkingDown();
    void allShareTheTightest();
};

void TestFitting::init()
{
    FailOnAnyWarning();
}

void TestFitting::sameAsWalkingDown_data()
{
    // clang-format off
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("room");
    // The fee window's headings in their own rooms, at desktop sizes and far beyond them.
    const QSizeF names(97, 17), months(49, 33);
    for (const char *size : {"9pt", "10pt", "11pt", "14pt", "24pt", "13px", "19px", "40px"}) {
        QTest::addRow("one line, %s", size) << size << "Character's Names" << names;
        QTest::addRow("two lines, %s", size) << size << "Months in Database" << months;
        QTest::addRow("one long word, %s", size) << size << "Subscription" << QSizeF(60, 40);
        QTest::addRow("fits, %s", size) << size << "Fee" << QSizeF(200, 80);
    }
    QTest::newRow("nowhere, down to the floor") << "12pt" << "Months in Database" << QSizeF(20, 8);
    QTest::newRow("below the floor already") << "6pt" << "Months in Database" << QSizeF(20, 8);
    // clang-format on
}

void TestFitting::sameAsWalkingDown()
{
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QSizeF, room);
    // Each pixel size is one font engine; sizes in points that round to the same share it.
    QSet<int> walked, estimated;
    bool walkFitted = false, estimateFitted = false;
    // A room that only says whether the text fits walks down a step at a time.
    const TextFitting::Room walk[] = {[&](const QFont &font) {
        walked << QFontInfo(font).pixelSize();
        return TextFitting::WrappedFits(font, text, room) ? 1 : 0.999;
    }};
    const TextFitting::Room estimate[] = {[&](const QFont &font) {
        estimated << QFontInfo(font).pixelSize();
        return TextFitting::WrappedRoom(font, text, room);
    }};
    const QFont walkedTo = TextFitting::LargestFitting(Sized(start), walk, &walkFitted);
    const QFont estimatedTo = TextFitting::LargestFitting(Sized(start), estimate, &estimateFitted);
    QCOMPARE(SizeOf(estimatedTo), SizeOf(walkedTo));
    QCOMPARE(estimateFitted, walkFitted);
    // The start, the size its measure points to, and at most one below that.
    QVERIFY2(estimated.size() <= 3, qPrintable(QString::number(estimated.size())));
    QVERIFY(estimated.size() <= walked.size());
}

void TestFitting::allShareTheTightest()
{
    // Three texts of one window: the size is the largest at which all of them fit, found from
    // the tightest one's measure at the start.
    struct Heading
    {
        QString text;
        QSizeF room;
    };
    const Heading headings[] = {
        {QStringLiteral("($9.95 per month)"), QSizeF(113, 17)},
        {QStringLiteral("Character's Names"), QSizeF(97, 17)},
        {QStringLiteral("Months in Database"), QSizeF(49, 33)},
    };
    std::vector<TextFitting::Room> rooms, walks;
    for (const Heading &heading : headings) {
        rooms.push_back([heading](const QFont &font) {
            return TextFitting::WrappedRoom(font, heading.text, heading.room);
        });
        walks.push_back([heading](const QFont &font) {
            return TextFitting::WrappedFits(font, heading.text, heading.room) ? 1 : 0.999;
        });
    }
    for (const char *size : {"9pt", "11pt", "19px"}) {
        bool fitted = false;
        const QFont all = TextFitting::LargestFitting(Sized(size), rooms, &fitted);
        QVERIFY(fitted);
        QCOMPARE(SizeOf(all), SizeOf(TextFitting::LargestFitting(Sized(size), walks)));
        for (const Heading &heading : headings)
            QVERIFY2(TextFitting::WrappedFits(all, heading.text, heading.room),
                     qPrintable(heading.text));
    }
}

QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
