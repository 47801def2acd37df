/*
 * Records drawing calls as data and as readable text instead of painting them. The backend hands
 * itself out as the CallLog; each handler there builds a CallText and passes it to Record, which
 * stamps the context's number and appends the call to a journal. RecordingDC shares that journal
 * with its backend and with the memory contexts made from it, so calls from all of them stand in
 * one sequence, in the order they were made. The reading methods work straight from the journal,
 * which has no lock, so drawing and reading must not overlap on different threads. A simple
 * arithmetic text measurer stands in when the caller supplies none.
 */
#include "platform/gdi/recording_dc.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/gdi/call_log.h"

namespace platform {

struct RecordingJournal {
    std::vector<RecordedCall> calls;
    // Starts at 1 because 0 marks the recorder itself. It lives in the journal, so a memory
    // context made from another memory context continues the same count.
    int nextMemoryDc = 1;
};

namespace {

// Builds a recorded call: its readable line and its points.
class CallText {
public:
    // The name starts the line without a space; Word puts a space before whatever follows, so no
    // line ends in a stray one.
    explicit CallText(std::string_view name) {
        m_call.name = name;
        m_call.line = name;
    }

    CallText& Word(std::string_view word) {
        m_call.line += ' ';
        m_call.line += word;
        return *this;
    }
    CallText& Num(long long value) { return Word(std::to_string(value)); }
    // Keeps the point twice, as numbers in points and as text in the line, so a test can compare
    // coordinates without parsing.
    CallText& Pt(POINT p) {
        m_call.points.push_back(p);
        return Word("(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
    }
    // Adds two entries to points, left-top and then right-bottom, which shifts the index of any
    // point added later by two.
    CallText& Rect(const RECT& r) {
        m_call.points.push_back({r.left, r.top});
        m_call.points.push_back({r.right, r.bottom});
        return Word("[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + "]");
    }
    CallText& Color(COLORREF c) {
        return Word("RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) +
                    "," + std::to_string(GetBValue(c)) + ")");
    }
    // The text field keeps the raw characters; only the line shows escapes. Line feeds and
    // carriage returns are escaped so that a call stays on one line of the log. Quotes and
    // backslashes pass through as they are, so the line cannot always be turned back into the
    // text.
    CallText& Quoted(std::string_view text) {
        m_call.text = text;
        std::string shown;
        for (char c : text) {
            if (c == '\n') {
                shown += "\\n";
            } else if (c == '\r') {
                shown += "\\r";
            } else {
                shown += c;
            }
        }
        return Word("\"" + shown + "\"");
    }
    // Fills shown and shownWidth only; the readable line does not change.
    CallText& Shown(const std::vector<TextLine>& lines) {
        for (const TextLine& line : lines) {
            // Comparing addresses finds the first element, so an empty line still gets its
            // separator: "a", "" and "b" join to "a\n\nb". A test for an empty m_call.shown would
            // lose leading empty lines.
            if (&line != &lines.front()) {
                m_call.shown += '\n';
            }
            m_call.shown += line.text;
            m_call.shownWidth = std::max(m_call.shownWidth, line.width);
        }
        return *this;
    }

    // Moves the call out, so a CallText is good for one record and must not be used afterwards.
    RecordedCall Take() { return std::move(m_call); }

private:
    RecordedCall m_call;
};

const char* PenStyleName(int style) {
    // The order must follow the numeric values of the PS_ constants, since the style is the index.
    // A style outside the table reads PS_?.
    static const char* const names[] = {"PS_SOLID",      "PS_DASH", "PS_DOT",        "PS_DASHDOT",
                                        "PS_DASHDOTDOT", "PS_NULL", "PS_INSIDEFRAME"};
    return style >= 0 && style <= PS_INSIDEFRAME ? names[style] : "PS_?";
}

const char* HatchName(int hatch) {
    // Indexed by the hatch value, so the order must match the HS_ constants.
    static const char* const names[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL",
                                        "HS_BDIAGONAL",  "HS_CROSS",    "HS_DIAGCROSS"};
    return hatch >= 0 && hatch <= HS_DIAGCROSS ? names[hatch] : "HS_?";
}

const char* StockName(int index) {
    switch (index) {
        case WHITE_BRUSH:
            return "WHITE_BRUSH";
        case LTGRAY_BRUSH:
            return "LTGRAY_BRUSH";
        case GRAY_BRUSH:
            return "GRAY_BRUSH";
        case DKGRAY_BRUSH:
            return "DKGRAY_BRUSH";
        case BLACK_BRUSH:
            return "BLACK_BRUSH";
        case NULL_BRUSH:
            return "NULL_BRUSH";
        case WHITE_PEN:
            return "WHITE_PEN";
        case BLACK_PEN:
            return "BLACK_PEN";
        case NULL_PEN:
            return "NULL_PEN";
        case SYSTEM_FONT:
            return "SYSTEM_FONT";
        case DEFAULT_GUI_FONT:
            return "DEFAULT_GUI_FONT";
        default:
            // The number is dropped here, so two unlisted stock objects look alike in the log.
            return "STOCK_?";
    }
}

const char* MapModeName(int mode) {
    switch (mode) {
        case MM_TEXT:
            return "MM_TEXT";
        case MM_LOMETRIC:
            return "MM_LOMETRIC";
        case MM_HIMETRIC:
            return "MM_HIMETRIC";
        case MM_LOENGLISH:
            return "MM_LOENGLISH";
        case MM_HIENGLISH:
            return "MM_HIENGLISH";
        case MM_TWIPS:
            return "MM_TWIPS";
        case MM_ANISOTROPIC:
            return "MM_ANISOTROPIC";
        default:
            return "MM_?";
    }
}

std::string RopName(std::uint32_t rop) {
    switch (rop) {
        case SRCCOPY:
            return "SRCCOPY";
        case PATCOPY:
            return "PATCOPY";
        case BLACKNESS:
            return "BLACKNESS";
        case WHITENESS:
            return "WHITENESS";
        default:
            // An unlisted operation keeps its decimal code, so different ones stay
            // distinguishable.
            return "ROP_" + std::to_string(rop);
    }
}

// Names appear in the order of the table, joined by bars. Bits the table does not know are
// gathered in rest and added as one decimal number: DT_RIGHT with DT_END_ELLIPSIS (0x8000) gives
// "DT_RIGHT|32768".
std::string FormatName(unsigned format) {
    static const std::pair<unsigned, const char*> flags[] = {
        {DT_CENTER, "DT_CENTER"},         {DT_RIGHT, "DT_RIGHT"},
        {DT_VCENTER, "DT_VCENTER"},       {DT_BOTTOM, "DT_BOTTOM"},
        {DT_WORDBREAK, "DT_WORDBREAK"},   {DT_SINGLELINE, "DT_SINGLELINE"},
        {DT_EXPANDTABS, "DT_EXPANDTABS"}, {DT_NOCLIP, "DT_NOCLIP"},
        {DT_CALCRECT, "DT_CALCRECT"},     {DT_NOPREFIX, "DT_NOPREFIX"}};
    std::string text;
    unsigned rest = format;
    for (const auto& [flag, name] : flags) {
        if (format & flag) {
            text += text.empty() ? "" : "|";
            text += name;
            rest &= ~flag;
        }
    }
    if (rest != 0) {
        text += (text.empty() ? "" : "|") + std::to_string(rest);
    }
    // DT_LEFT is zero and has no bit to test, so it is named only when no bit at all is set.
    return text.empty() ? "DT_LEFT" : text;
}

// Writes the word "pen" itself, whereas DescribeBrush leaves the word "brush" to its caller,
// because FillRect and FrameRect log a brush without it.
void DescribePen(CallText& call, const CPen& pen) {
    call.Word("pen");
    if (pen.IsStockObject()) {
        call.Word(StockName(pen.GetStockIndex()));
        return;
    }
    call.Word(PenStyleName(pen.Spec().style)).Num(pen.Spec().width).Color(pen.Spec().color);
}

void DescribeBrush(CallText& call, const CBrush& brush) {
    // A stock brush is logged by name alone and its spec is not looked at.
    if (brush.IsStockObject()) {
        call.Word(StockName(brush.GetStockIndex()));
        return;
    }
    const BrushSpec& spec = brush.Spec();
    switch (spec.style) {
        case BS_SOLID:
            call.Word("BS_SOLID").Color(spec.color);
            break;
        case BS_HATCHED:
            call.Word("BS_HATCHED").Word(HatchName(spec.hatch)).Color(spec.color);
            break;
        case BS_PATTERN:
            // Only the pattern's size is logged, so two patterns of equal size give the same text.
            // A BS_PATTERN spec must carry a pattern, as it is dereferenced here.
            call.Word("BS_PATTERN")
                .Word(std::to_string(spec.pattern->width) + "x" +
                      std::to_string(spec.pattern->height));
            // A tile width of 0 means no tile size is given, and the line then ends with the
            // pattern's size.
            if (spec.tileWidth != 0) {
                call.Word("tile").Word(std::to_string(spec.tileWidth) + "x" +
                                       std::to_string(spec.tileHeight));
            }
            break;
        default:
            call.Word("BS_NULL");
            break;
    }
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Paints nothing; turns every call it hears into a line of the journal.
class RecordingBackend : public PaintlessBackend, private CallLog {
public:
    RecordingBackend(std::shared_ptr<RecordingJournal> journal, int id, DeviceCaps caps,
                     std::shared_ptr<const TextMeasurer> measurer)
        : m_journal(std::move(journal)), m_id(id), m_caps(caps), m_measurer(std::move(measurer)) {}

    DeviceCaps Caps() const override { return m_caps; }

    // The new context shares the journal and the measurer and takes the next number: the first one
    // made is 1, and one made from that is 2.
    std::unique_ptr<DcBackend> CreateCompatible() override {
        DeviceCaps caps = m_caps;
        // A memory context made for a printer is not itself printing, so the flag is cleared in
        // the copy while the other capabilities carry over.
        caps.printing = false;
        return std::make_unique<RecordingBackend>(m_journal, m_journal->nextMemoryDc++, caps,
                                                  m_measurer);
    }

    const TextMeasurer& Measurer() const override { return *m_measurer; }

    // Like the painting backend, it does no raster operation but a plain copy.
    bool StretchBlt(const BltRect&, const DibPixels&, const BltRect&, std::uint32_t rop,
                    int) override {
        // The answer depends on the operation alone; no pixels are read or written. The journal
        // entry for a copy comes from Blt, not from here.
        return rop == SRCCOPY;
    }

    // CallLog is a private base, so this is the way for outside code to reach the handlers below.
    // The pointer is to this object and is valid only as long as it lives.
    CallLog* Log() override { return this; }

private:
    // The one place that appends to the journal. It empties the CallText it is given, so each
    // handler calls it last.
    void Record(CallText& call) {
        RecordedCall recorded = call.Take();
        recorded.dc = m_id;
        m_journal->calls.push_back(std::move(recorded));
    }
    void Plain(std::string_view name) {
        CallText call(name);
        Record(call);
    }
    void AtPoint(std::string_view name, POINT p) {
        CallText call(name);
        call.Pt(p);
        Record(call);
    }
    void Named(std::string_view name, std::string_view word) {
        CallText call(name);
        call.Word(word);
        Record(call);
    }
    void Colored(std::string_view name, COLORREF color) {
        CallText call(name);
        call.Color(color);
        Record(call);
    }
    void Boxed(std::string_view name, const RECT& box) {
        CallText call(name);
        call.Rect(box);
        Record(call);
    }

    void CreateCompatibleDC() override { Plain("CreateCompatibleDC"); }
    void StartPage() override { Plain("StartPage"); }
    void EndPage() override { Plain("EndPage"); }

    void SetMapMode(int mode) override { Named("SetMapMode", MapModeName(mode)); }
    void SetWindowOrg(POINT origin) override { AtPoint("SetWindowOrg", origin); }
    void SetViewportOrg(POINT origin) override { AtPoint("SetViewportOrg", origin); }

    // Pens, brushes, fonts and bitmaps are all logged as "SelectObject", with the kind as the next
    // word. CallsNamed("SelectObject") therefore returns all four kinds.
    void SelectPen(const CPen& pen) override {
        CallText call("SelectObject");
        DescribePen(call, pen);
        Record(call);
    }
    void SelectBrush(const CBrush& brush) override {
        CallText call("SelectObject");
        call.Word("brush");
        DescribeBrush(call, brush);
        Record(call);
    }
    void SelectFont(const CFont& font) override {
        CallText call("SelectObject");
        call.Word("font");
        if (font.IsStockObject()) {
            call.Word(StockName(font.GetStockIndex()));
        } else {
            const LOGFONT& lf = font.LogFont();
            // Quoted also puts the face name into the call's text field. The height keeps its
            // sign, so an em height of 12 shows as -12.
            call.Quoted(lf.lfFaceName).Num(lf.lfHeight).Num(lf.lfWeight);
            if (lf.lfItalic) {
                call.Word("italic");
            }
            if (lf.lfUnderline) {
                call.Word("underline");
            }
        }
        Record(call);
    }
    void SelectBitmap(const CBitmap& bitmap) override {
        CallText call("SelectObject");
        // Identified by size only; two bitmaps of the same size cannot be told apart in the log.
        call.Word("bitmap").Word(SizeText(bitmap.GetSize().cx, bitmap.GetSize().cy));
        Record(call);
    }
    void SelectClipRgn(const CRgn* region, int mode) override {
        static const char* const modes[] = {"RGN_AND", "RGN_OR", "RGN_XOR", "RGN_DIFF", "RGN_COPY"};
        CallText call("SelectClipRgn");
        if (region == nullptr) {
            call.Word("NULL");
        } else {
            // RGN_AND is 1 and RGN_COPY is 5, hence the minus one. The mode must lie in that
            // range; for a null region it is not read.
            call.Word(modes[mode - 1]);
            const auto& shape = region->Shape();
            // An op of 0 marks a simple shape, logged exactly: a rectangle by its corners or a
            // polygon by every vertex. Any other op is logged by its box alone, so differently
            // shaped regions with equal boxes give the same text.
            if (shape->op == 0 && shape->isRect) {
                call.Word("rect").Rect(shape->rect);
            } else if (shape->op == 0) {
                call.Word("polygon");
                for (const POINT& p : shape->polygon) {
                    call.Pt(p);
                }
            } else {
                call.Word("region").Rect(shape->box);
            }
        }
        Record(call);
    }

    void SetTextColor(COLORREF color) override { Colored("SetTextColor", color); }
    void SetBkColor(COLORREF color) override { Colored("SetBkColor", color); }
    void SetBkMode(int mode) override {
        // Any mode other than TRANSPARENT reads OPAQUE.
        Named("SetBkMode", mode == TRANSPARENT ? "TRANSPARENT" : "OPAQUE");
    }
    void SetArcDirection(int direction) override {
        Named("SetArcDirection",
              direction == AD_CLOCKWISE ? "AD_CLOCKWISE" : "AD_COUNTERCLOCKWISE");
    }
    void SetBrushOrg(POINT origin) override { AtPoint("SetBrushOrg", origin); }
    void SetStretchBltMode(int mode) override {
        static const char* const names[] = {"BLACKONWHITE", "WHITEONBLACK", "COLORONCOLOR",
                                            "HALFTONE"};
        // The names stand in the order of the mode values from BLACKONWHITE, 1, to HALFTONE, 4, so
        // the mode must be one of these.
        Named("SetStretchBltMode", names[mode - 1]);
    }
    void SaveDC() override { Plain("SaveDC"); }
    void RestoreDC(int savedDC) override {
        CallText call("RestoreDC");
        call.Num(savedDC);
        Record(call);
    }

    void MoveTo(POINT to) override { AtPoint("MoveTo", to); }
    void LineTo(POINT to) override { AtPoint("LineTo", to); }
    void Polygon(const POINT* points, int count) override {
        CallText call("Polygon");
        // A count of 0 touches no point and logs the bare name.
        for (int i = 0; i < count; ++i) {
            call.Pt(points[i]);
        }
        Record(call);
    }
    void Rectangle(const RECT& box) override { Boxed("Rectangle", box); }
    void RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight) override {
        CallText call("RoundRect");
        // The corner ellipse's width and height appear in the line only; points holds just the two
        // corners of the box.
        call.Rect(box).Num(ellipseWidth).Num(ellipseHeight);
        Record(call);
    }
    void Ellipse(const RECT& box) override { Boxed("Ellipse", box); }
    void Arc(const RECT& box, POINT start, POINT end) override {
        CallText call("Arc");
        // Gives four points: the box's corners at 0 and 1, the start at 2 and the end at 3.
        call.Rect(box).Pt(start).Pt(end);
        Record(call);
    }
    void FillRect(const RECT& rect, const CBrush& brush) override {
        CallText call("FillRect");
        call.Rect(rect);
        // A solid red brush gives, for example, "FillRect [0,0,10,10] BS_SOLID RGB(255,0,0)".
        DescribeBrush(call, brush);
        Record(call);
    }
    void FrameRect(const RECT& rect, const CBrush& brush) override {
        CallText call("FrameRect");
        call.Rect(rect);
        DescribeBrush(call, brush);
        Record(call);
    }
    void FillSolidRect(const RECT& rect, COLORREF color) override {
        CallText call("FillSolidRect");
        call.Rect(rect).Color(color);
        Record(call);
    }
    void PatBlt(POINT at, int width, int height, std::uint32_t rop) override {
        CallText call("PatBlt");
        call.Pt(at).Num(width).Num(height).Word(RopName(rop));
        Record(call);
    }
    void GradientRect(bool vertical, POINT from, COLORREF fromColor, POINT to,
                      COLORREF toColor) override {
        // The recorded name differs from the method's, so CallsNamed must be asked for
        // "GradientFill".
        CallText call("GradientFill");
        call.Word(vertical ? "V" : "H").Pt(from).Color(fromColor).Pt(to).Color(toColor);
        Record(call);
    }

    void DrawText(std::string_view text, const RECT& given, unsigned format, const RECT* calculated,
                  const std::vector<TextLine>& shown) override {
        CallText call("DrawText");
        call.Quoted(text).Rect(given).Word(FormatName(format));
        // A calculated rectangle follows an arrow in the line and adds its corners to points as
        // entries 2 and 3, after those of the given rectangle.
        if (calculated != nullptr) {
            call.Word("->").Rect(*calculated);
        }
        call.Shown(shown);
        Record(call);
    }
    void TextOut(POINT at, std::string_view text) override {
        CallText call("TextOut");
        call.Pt(at).Quoted(text);
        Record(call);
    }

    void Blt(POINT at, SIZE size, POINT from, SIZE fromSize, const DibPixels& source,
             std::uint32_t rop) override {
        // The name follows from the sizes: 100 by 50 from 100 by 50 is a BitBlt, from 50 by 50 a
        // StretchBlt. Signs count too, so a width of -100 from 100 is stretched.
        const bool stretched = size.cx != fromSize.cx || size.cy != fromSize.cy;
        CallText call(stretched ? "StretchBlt" : "BitBlt");
        call.Pt(at).Num(size.cx).Num(size.cy).Word("from").Pt(from);
        // The source size is printed only where it differs; for a BitBlt it would repeat the size
        // already in the line.
        if (stretched) {
            call.Num(fromSize.cx).Num(fromSize.cy);
        }
        call.Word("bitmap").Word(SizeText(source.width, source.height)).Word(RopName(rop));
        Record(call);
    }

    // Shared ownership keeps a memory context's calls readable after that context is gone.
    std::shared_ptr<RecordingJournal> m_journal;
    int m_id;
    DeviceCaps m_caps;
    // Must not be null, as Measurer() dereferences it; the RecordingDC constructor sees to that.
    std::shared_ptr<const TextMeasurer> m_measurer;
};

// A positive height already is the cell. Otherwise it is an em height, and adding 99 before the
// division rounds up: -12 gives 1479 / 100 = 14, while -100 gives exactly 115. A height of 0 would
// come to 0 and is raised to 1.
int CellHeight(const DeviceFont& font) {
    if (font.height > 0) {
        return font.height;
    }
    return std::max(1, (-font.height * 115 + 99) / 100);
}

}  // namespace

FontMetrics FixedWidthMeasurer::Metrics(const DeviceFont& font) const {
    const int cell = CellHeight(font);
    // Four fifths rounded to the nearest whole: a cell of 14 gives 58 / 5 = 11. The descent is
    // what remains, 3, so the two always add up to the cell despite the rounding.
    const int ascent = (cell * 4 + 2) / 5;
    return {ascent, cell - ascent};
}

int FixedWidthMeasurer::Width(const DeviceFont& font, std::string_view text) const {
    int characters = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the top bits 10 and are skipped, so each code point counts
        // once: "é" is two bytes but one character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    // Half the cell, rounded up, per character: a cell of 15 gives 8, so three characters are 24
    // wide. Empty text is 0 wide.
    return characters * ((CellHeight(font) + 1) / 2);
}

// Makes the journal before delegating, because the CDC base is built before m_journal and its
// backend needs the same journal.
RecordingDC::RecordingDC(DeviceCaps caps, std::shared_ptr<const TextMeasurer> measurer)
    : RecordingDC(std::make_shared<RecordingJournal>(), caps, std::move(measurer)) {}

RecordingDC::RecordingDC(std::shared_ptr<RecordingJournal> journal, DeviceCaps caps,
                         std::shared_ptr<const TextMeasurer> measurer)
    : CDC(std::make_unique<RecordingBackend>(
          journal, 0, caps,
          measurer ? std::move(measurer) : std::make_shared<const FixedWidthMeasurer>())),
      m_journal(std::move(journal)) {}

RecordingDC::~RecordingDC() = default;

// A reference to the live list: further recording may move its elements, so hold no reference or
// iterator to them across drawing calls.
const std::vector<RecordedCall>& RecordingDC::Calls() const {
    return m_journal->calls;
}

std::vector<std::string> RecordingDC::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_journal->calls.size());
    for (const RecordedCall& call : m_journal->calls) {
        // The prefix is added only here and so reaches Log too; the line field of a call from
        // Calls or CallsNamed lacks it, and its dc field tells the context instead.
        lines.push_back(call.dc == 0 ? call.line : "#" + std::to_string(call.dc) + " " + call.line);
    }
    return lines;
}

// Matches the whole name and searches the calls of every context. The results are copies, so they
// stay valid after more drawing or Clear.
std::vector<RecordedCall> RecordingDC::CallsNamed(std::string_view name) const {
    std::vector<RecordedCall> calls;
    for (const RecordedCall& call : m_journal->calls) {
        if (call.name == name) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::string RecordingDC::Log() const {
    std::string log;
    for (const std::string& line : Lines()) {
        log += line;
        log += '\n';
    }
    return log;
}

// Drops the memory contexts' calls as well, but the numbering goes on: if context 1 was made
// before, the next one is still 2.
void RecordingDC::Clear() {
    m_journal->calls.clear();
}

}  // namespace platform
