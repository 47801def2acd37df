#pragma once

#include <string>

class QPrinter;
class QWidget;

// Print Setup: the printer, its paper and its orientation that every later print and preview of
// the session starts from. The printer dialog comes first (which printer, or a PDF file), then
// the page set-up dialog for that printer. False when the printer dialog was cancelled; then
// nothing has changed.
bool RunPrintSetup(QPrinter& printer, QWidget* parent);

// True when printer prints on a printer of the system, not into a file.
bool PrintsOnAPrinter(const QPrinter& printer);

// Points printer at the system's printer of that name, on that printer's own paper (the
// locale's when it names none). False, with printer unchanged, when the system has no such
// printer.
bool SelectPrinter(QPrinter& printer, const std::string& name);
