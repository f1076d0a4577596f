#pragma once

#include "regionaltext.h"

#include <QString>

#include <optional>

// The texts the boost calculator shows, by the names of the window's controls.
struct BoostDisplay
{
    QString Text1 = QStringLiteral("0"); // current HP
    QString Text2 = QStringLiteral("0"); // current MP
    QString Label8; // TotalExpNeeded
    QString Label9; // ExpNeededForMp
    QString Label10; // ExpNeededForHp
    QString Label11; // MpGained
    QString Label12; // HpGained
    QString Label13; // HpAdds
    QString Label14; // MpAdds
    QString Label15; // TotalAdds

    bool operator==(const BoostDisplay &) const = default;
};

enum class BoostFailure {
    HpNotANumber, // CURRENT HP is empty or not a number
    MpNotANumber, // CURRENT MP is empty or not a number
    HpStepOutOfRange, // one step from CURRENT HP alone would need EXP outside the 32-bit range
    MpStepOutOfRange,
    HpExpOutOfRange, // ExpNeededForHp would leave the 32-bit range
    MpExpOutOfRange, // ExpNeededForMp would leave the 32-bit range
    TotalExpOutOfRange,
    HpAddsLimit, // HpAdds is at 32767
    MpAddsLimit,
    TotalAddsLimit, // HpAdds + MpAdds would pass 32767
};

// The running totals of one boost calculation. Each step costs ExpPerPoint EXP for every point
// the character has before the step. An operation that fails changes nothing, neither a field
// nor a text.
struct BoostLedger
{
    static constexpr qint32 HpStep = 50;
    static constexpr qint32 MpStep = 25;
    static constexpr qint32 ExpPerPoint = 500;

    qint32 HpGained = 0;
    qint32 MpGained = 0;
    qint32 ExpNeededForHp = 0;
    qint32 ExpNeededForMp = 0;
    qint32 TotalExpNeeded = 0;
    qint16 HpAdds = 0;
    qint16 MpAdds = 0;
    qint32 TotalAdds = 0;

    std::optional<BoostFailure> AddHp(BoostDisplay &display,
                                      const RegionalFormat &numbers = UserNumberLocale());
    std::optional<BoostFailure> AddMp(BoostDisplay &display,
                                      const RegionalFormat &numbers = UserNumberLocale());
    void ClearData(BoostDisplay &display, const RegionalFormat &numbers = UserNumberLocale());

    bool operator==(const BoostLedger &) const = default;
};
