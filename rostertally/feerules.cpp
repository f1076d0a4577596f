#include "feerules.h"

#include <cmath>

FeeProblems ComputeFees(FeeForm &form, const RegionalFormat &currency)
{
    FeeProblems problems;
    if (form.Period >= 1 && form.Period <= Periods)
        form.TotalFee = CurrencyText(MonthlyFee * form.Period, std::nullopt, currency);

    // The share comes from the total as shown, after its rounding, and is always over five.
    if (const std::optional<double> total = ReadNumber(form.TotalFee, currency, currency)) {
        form.ShareAmount = CurrencyText(*total / CharacterSlots, std::nullopt, currency);
        form.PerCharacter = form.ShareAmount + QStringLiteral(" per character");
    } else {
        problems.totalMissing = true;
    }

    // Every cost is worked out before the first line is written, so that a cost too large to
    // price leaves all the lines as they were.
    const std::array<QString, CharacterSlots> names = form.Names;
    std::array<double, CharacterSlots> costs;
    for (int row = 0; row < CharacterSlots; ++row) {
        costs[row] = ReadLeadingNumber(form.Months[row]) * MonthlyFee;
        if (!std::isfinite(costs[row]) && !problems.monthsTooLarge)
            problems.monthsTooLarge = row;
    }
    if (problems.monthsTooLarge)
        return problems;

    for (int row = 0; row < CharacterSlots; ++row) {
        form.CostNames[row] = names[row];
        form.CostAmounts[row] = CurrencyText(costs[row], 2, currency);
        form.CostLines[row] = names[row] + QStringLiteral(" has cost you ") + form.CostAmounts[row];
    }
    return problems;
}

void ClearEntries(FeeForm &form)
{
    form.Period = 0;
    form.TotalFee.clear();
    for (QString &name : form.Names)
        name.clear();
    for (int row = 0; row < CharacterSlots; ++row) {
        form.CostLines[row].clear();
        form.CostNames[row].clear();
        form.CostAmounts[row].clear();
    }
    form.PerCharacter.clear();
    form.ShareAmount.clear();
}

Caption PriceCaption(const RegionalFormat &currency)
{
    const QString price = CurrencyText(MonthlyFee, std::nullopt, currency);
    return {.text = QStringLiteral("(") + price + QStringLiteral(" per month)"),
            .amountStart = 1,
            .amountLength = price.size()};
}
