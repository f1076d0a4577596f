#pragma once

#include <QString>

#include <optional>

class QWidget;

// Prints an image of the widget, as it shows now, on the default printer: one page, at the
// widget's physical size (96 device-independent pixels to the inch), with its text drawn at the
// printer's resolution. Gives the reason in plain words when the page could not be handed to
// the print system, and nothing when it was.
std::optional<QString> PrintOnDefaultPrinter(QWidget &widget, const QString &jobTitle);
