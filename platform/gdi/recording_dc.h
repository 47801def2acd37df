#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_backend.h"

namespace platform {

// One call as the program made it, in logical units, for tests.
struct RecordedCall {
    int dc = 0;                 // 0: the recorder itself; n: the n-th memory context made from it
    std::string name;           // "Polygon", "SelectObject", ...
    std::vector<POINT> points;  // every point and rectangle corner, in the order given
    std::string text;           // the text of a text call
    std::string line;           // readable form: the name and every argument
    // DrawText: the lines as they are shown (prefixes resolved, tabs expanded, broken), joined
    // by line feeds, and the widest of them in logical units.
    std::string shown;
    int shownWidth = 0;
};

// Text measurement without a font engine. The cell is the font's height (an em height counts
// as 1.15 em of cell, rounded up), four fifths of it above the baseline, and every character
// (UTF-8 code point) is half the cell wide, rounded up. Plug in the Qt measurer
// (platform/qt/qpainter_dc.h) to lay text out exactly as the screen does.
class FixedWidthMeasurer : public TextMeasurer {
public:
    FontMetrics Metrics(const DeviceFont& font) const override;
    int Width(const DeviceFont& font, std::string_view text) const override;
};

struct RecordingJournal;

// A device context that draws nothing and records every drawing and attribute call with its
// arguments in logical units, for tests; queries (LPtoDP, GetTextExtent, ...) are answered but
// not recorded. Memory contexts made from it record into the same log, numbered from 1.
//
// Lines look like "SelectObject pen PS_SOLID 5 RGB(0,0,0)", "Polygon (1500,2000) (1500,795)
// ...", "DrawText "Row: 2" [300,-250,6000,-499] DT_RIGHT": points as (x,y), rectangles as
// [left,top,right,bottom], stock objects by name.
class RecordingDC : public CDC {
public:
    // A 96-dpi screen of 1920 × 1080 pixels unless told otherwise.
    explicit RecordingDC(DeviceCaps caps = DeviceCaps{.width = 1920, .height = 1080},
                         std::shared_ptr<const TextMeasurer> measurer = nullptr);
    ~RecordingDC() override;

    const std::vector<RecordedCall>& Calls() const;
    // The readable lines; those of memory contexts start with "#n ".
    std::vector<std::string> Lines() const;
    std::vector<RecordedCall> CallsNamed(std::string_view name) const;
    // Every line, each ending with a line feed.
    std::string Log() const;
    void Clear();

private:
    RecordingDC(std::shared_ptr<RecordingJournal> journal, DeviceCaps caps,
                std::shared_ptr<const TextMeasurer> measurer);

    std::shared_ptr<RecordingJournal> m_journal;
};

}  // namespace platform
