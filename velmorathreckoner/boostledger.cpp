#include "boostledger.h"

#include <limits>

namespace {

// What tells an HP step from an MP step: its entry, its size, its totals and its readouts.
struct StepKind
{
    qint32 size;
    QString BoostDisplay::*entry;
    QString BoostDisplay::*expText;
    QString BoostDisplay::*gainedText;
    qint32 BoostLedger::*exp;
    qint32 BoostLedger::*gained;
    qint16 BoostLedger::*adds;
    BoostFailure notANumber, stepOutOfRange, expOutOfRange, addsLimit;
};

const StepKind HpKind{
    BoostLedger::HpStep,           &BoostDisplay::Text1,         &BoostDisplay::Label10,
    &BoostDisplay::Label12,        &BoostLedger::ExpNeededForHp, &BoostLedger::HpGained,
    &BoostLedger::HpAdds,          BoostFailure::HpNotANumber,   BoostFailure::HpStepOutOfRange,
    BoostFailure::HpExpOutOfRange, BoostFailure::HpAddsLimit};

const StepKind MpKind{
    BoostLedger::MpStep,           &BoostDisplay::Text2,         &BoostDisplay::Label9,
    &BoostDisplay::Label11,        &BoostLedger::ExpNeededForMp, &BoostLedger::MpGained,
    &BoostLedger::MpAdds,          BoostFailure::MpNotANumber,   BoostFailure::MpStepOutOfRange,
    BoostFailure::MpExpOutOfRange, BoostFailure::MpAddsLimit};

// Works the whole step out first and changes the ledger and the texts only when every part of it
// fits, so that a failed step leaves no half-written totals.
std::optional<BoostFailure> Step(BoostLedger &ledger, BoostDisplay &display, const StepKind &kind,
                                 const RegionalFormat &numbers)
{
    const std::optional<double> points = ReadNumber(display.*kind.entry, numbers, numbers);
    if (!points)
        return kind.notANumber;

    // The cost comes from the points before the step. Product and sum are formed as doubles and
    // the new total is rounded to a whole EXP at every step: the total kept is always whole, so no
    // fraction passes from one step to the next.
    const double cost = *points * BoostLedger::ExpPerPoint;
    const std::optional<qint32> exp = RoundToInt32(cost + ledger.*kind.exp);
    // An entry too large for any step is mended in the entry; a full running total is not.
    if (!exp)
        return RoundToInt32(cost) ? kind.expOutOfRange : kind.stepOutOfRange;

    if (ledger.*kind.adds == std::numeric_limits<qint16>::max())
        return kind.addsLimit;
    BoostLedger next = ledger;
    next.*kind.exp = *exp;
    next.*kind.gained += kind.size; // at most 32767 steps of 50: far inside 32 bits
    next.*kind.adds += 1;

    // The count of all steps is a 16-bit sum, even though it is kept in 32 bits.
    const int totalAdds = next.HpAdds + next.MpAdds;
    if (totalAdds > std::numeric_limits<qint16>::max())
        return BoostFailure::TotalAddsLimit;
    next.TotalAdds = totalAdds;

    if (__builtin_add_overflow(next.ExpNeededForHp, next.ExpNeededForMp, &next.TotalExpNeeded))
        return BoostFailure::TotalExpOutOfRange;

    ledger = next;
    display.*kind.entry = NumberText(*points + kind.size, numbers);
    display.*kind.expText = NumberText(*exp, numbers);
    display.Label13 = NumberText(ledger.HpAdds, numbers);
    display.Label14 = NumberText(ledger.MpAdds, numbers);
    display.Label15 = NumberText(ledger.TotalAdds, numbers);
    display.Label8 = NumberText(ledger.TotalExpNeeded, numbers);
    display.*kind.gainedText = NumberText(ledger.*kind.gained, numbers);
    return std::nullopt;
}

} // namespace

std::optional<BoostFailure> BoostLedger::AddHp(BoostDisplay &display, const RegionalFormat &numbers)
{
    return Step(*this, display, HpKind, numbers);
}

std::optional<BoostFailure> BoostLedger::AddMp(BoostDisplay &display, const RegionalFormat &numbers)
{
    return Step(*this, display, MpKind, numbers);
}

void BoostLedger::ClearData(BoostDisplay &display, const RegionalFormat &numbers)
{
    display = BoostDisplay();
    display.Text1 = display.Text2 = NumberText(qint32(0), numbers);
    *this = BoostLedger();
}
