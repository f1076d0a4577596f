#pragma once

#include "regionaltext.h"

#include <QString>

#include <array>
#include <optional>

constexpr double MonthlyFee = 9.95;
constexpr int Periods = 6; // one to six months can be bought
constexpr int CharacterSlots = 5;

// The fee window's controls that the rules read and write. Row i of Names, Months and
// CostLines belong together (Text1, Text6 and CharacterOne are the first row).
struct FeeForm
{
    int Period = 0; // months of the chosen option, 1 to Periods; 0 when none is chosen
    QString TotalFee; // TotalFee
    QString PerCharacter; // PerCharacter
    std::array<QString, CharacterSlots> Names; // Text1 to Text5
    std::array<QString, CharacterSlots> Months; // Text6 to Text10
    std::array<QString, CharacterSlots> CostLines; // CharacterOne to CharacterFive
    // The values the results are written around, for a window that sets them apart: TotalFee is
    // an amount itself, PerCharacter starts with one, and each cost line is its name, the words,
    // then its amount.
    QString ShareAmount;
    std::array<QString, CharacterSlots> CostNames, CostAmounts;

    bool operator==(const FeeForm &) const = default;
};

// What kept ComputeFees from writing all it writes.
struct FeeProblems
{
    bool totalMissing = false; // no period chosen yet, so there is no total to share
    std::optional<int> monthsTooLarge; // the first row (0 to 4) whose cost is beyond a double

    bool any() const { return totalMissing || monthsTooLarge; }
};

// The total for the chosen period, its share among all five characters read back from the
// total as shown, and every row's cost line. Without a total the share stays as it is and the
// cost lines are still written; when a row's cost is too large no cost line changes.
FeeProblems ComputeFees(FeeForm &form, const RegionalFormat &currency = UserCurrencyLocale());

// Empties the period, the total, the share, the names and the cost lines; the months stay.
void ClearEntries(FeeForm &form);

// The caption above the periods, "($9.95 per month)": the monthly fee in the user's money as a
// month's total shows it, and where that amount stands in the text.
struct Caption
{
    QString text;
    qsizetype amountStart = 0, amountLength = 0;
};
Caption PriceCaption(const RegionalFormat &currency = UserCurrencyLocale());
