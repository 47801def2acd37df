#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/dimension.h"
#include "view/export_prompt.h"

class COstrandDoc;

// The cutting summary as comma-separated values: one line per row, cells as the table shows
// them, lines ended by CR LF. The summary's row texts make the text (CuttingSummaryCsv); the
// export command writes it to the chosen file with the safe save.

// Appends one cell to out (nothing when out is null). A quoted cell keeps its words and single
// blanks; a line feed becomes a blank, except after a hyphen that ends a wrapped title line
// ("Thick-\nness" gives Thickness), and a double quote is doubled. An unquoted cell keeps only
// the digits, the decimal point and a leading minus sign of a number, so unit marks go.
void WriteCsvCell(std::string* out, std::string_view text, bool leadingComma, bool quoted);

// Appends value as an unquoted number cell in decimal inches (or millimetres when those are
// the user's units), whatever fraction mode the user has chosen for the screen.
void WriteCsvNumber(std::string* out, const CDimension& value, bool leadingComma, int labelId);

// Sets g_settings.m_nDisplayUnits for as long as it lives and always puts the user's value back,
// also when formatting throws. The store is not written.
class ScopedDisplayUnits {
public:
    explicit ScopedDisplayUnits(int code);
    ~ScopedDisplayUnits();
    ScopedDisplayUnits(const ScopedDisplayUnits&) = delete;
    ScopedDisplayUnits& operator=(const ScopedDisplayUnits&) = delete;

private:
    int m_nSaved;
};

// The export command: asks for a file and writes the summary's text to it with the safe save,
// or straight into a named pipe or device the user chose; nothing is drawn. A file that cannot
// be written is reported through the ui service and left as it was. True when it was written.
bool ExportCuttingSummaryCsv(COstrandDoc* doc, ExportPrompt& prompt);
