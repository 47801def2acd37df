/*
 * Builds the cells of a comma-separated table and saves the finished cutting summary to a chosen
 * file. Text cells and number cells are cleaned by separate helpers, and a dimension is first
 * formatted under a temporary display unit, then passed through the number path. The export
 * command asks for a path, opens the writer, builds the whole text in memory and only then writes
 * and commits it. The display unit is shared through g_settings, so the temporary change is held
 * by a scope guard.
 */
#include "view/csv_export.h"

#include "document/ostrand_doc.h"
#include "model/settings.h"
#include "platform/atomic_file_writer.h"
#include "platform/ui.h"
#include "view/cutting_summary.h"
#include "view/file_dialog.h"

namespace {

constexpr int kDecimalInches = 0;
constexpr int kMillimetres = 4;

// The next character of text after position i that is not a carriage return.
char NextIgnoringCr(std::string_view text, std::size_t i) {
    // The search starts after i itself. At the end of the text the null result differs from a line
    // feed, so a final hyphen is kept.
    for (++i; i < text.size(); ++i) {
        if (text[i] != '\r') {
            return text[i];
        }
    }
    return '\0';
}

// Looks at the source text rather than the output, because a hyphen dropped at a line end must
// still suppress the blank for the line feed after it.
char PreviousIgnoringCr(std::string_view text, std::size_t i) {
    while (i > 0) {
        --i;
        if (text[i] != '\r') {
            return text[i];
        }
    }
    return '\0';
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    bool written = false;
    char last = '\0';
    const auto put = [&](char c) {
        out += c;
        written = true;
        last = c;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case ' ':
                // Blanks before the first written character vanish and a later run shrinks to one,
                // so "\n     Type     " becomes "Type " with one blank left at the end.
                if (written && last != ' ') {
                    put(' ');
                }
                break;
            case '"':
                put('"');
                put('"');
                break;
            case '\r':
                break;
            case '-':
                // A hyphen that ends a wrapped line joins the word again.
                if (NextIgnoringCr(text, i) != '\n') {
                    put('-');
                }
                break;
            case '\n':
                if (written && PreviousIgnoringCr(text, i) != '-') {
                    put(' ');
                }
                break;
            default:
                put(c);
                break;
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, std::string_view text) {
    bool written = false;
    for (const char c : text) {
        // A minus counts only while nothing has been written, so a hyphen between digits is
        // dropped.
        if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && !written)) {
            out += c;
            written = true;
        }
    }
}

}  // namespace

void WriteCsvCell(std::string* out, std::string_view text, bool leadingComma, bool quoted) {
    if (out == nullptr) {
        return;
    }
    // The comma is written even for empty text, which keeps later cells in their columns.
    if (leadingComma) {
        *out += ',';
    }
    if (quoted) {
        AppendQuoted(*out, text);
    } else {
        AppendNumber(*out, text);
    }
}

void WriteCsvNumber(std::string* out, const CDimension& value, bool leadingComma, int labelId) {
    if (out == nullptr) {
        return;
    }
    const int units = g_settings.m_nDisplayUnits;
    std::string text;
    {
        // Fraction modes must not reach the digit filter: 1 1/2 would lose its blank and slash and
        // read as 112.
        ScopedDisplayUnits decimal(units == kMillimetres ? kMillimetres : kDecimalInches);
        text = value.Format(labelId);
    }
    WriteCsvCell(out, text, leadingComma, false);
}

ScopedDisplayUnits::ScopedDisplayUnits(int code) : m_nSaved(g_settings.m_nDisplayUnits) {
    g_settings.m_nDisplayUnits = code;
}

ScopedDisplayUnits::~ScopedDisplayUnits() {
    g_settings.m_nDisplayUnits = m_nSaved;
}

bool ExportCuttingSummaryCsv(COstrandDoc* doc, ExportPrompt& prompt) {
    if (doc == nullptr) {
        return false;
    }
    const std::optional<std::string> path = prompt.AskSaveFileName(PlanFileName(*doc));
    // No path means no export, and the caller gets false without a message.
    if (!path) {
        return false;
    }
    platform::AtomicFileWriter writer;
    if (!writer.Begin(*path, platform::PipeTargets::Stream)) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("Cannot save %s: %s.", {*path, writer.Error()}),
            platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const std::string text = CuttingSummaryCsv(*doc);
    // What went into a pipe or device before a failure cannot be taken back.
    const char* format =
        writer.IsStream() ? "Cannot save %s: %s." : "Cannot save %s: %s.\nThe file is unchanged.";
    // Commit runs only after the whole text was written.
    if (!writer.Write(text) || !writer.Commit()) {
        writer.Abandon();
        platform::CurrentUi().MessageBox(platform::FormatMessage(format, {*path, writer.Error()}),
                                         platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}
