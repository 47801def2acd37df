#include "platform/gdi/recording_dc.h"

#include <algorithm>
#include <utility>

namespace platform {

struct RecordingJournal {
    std::vector<RecordedCall> calls;
    int nextMemoryDc = 1;
};

namespace {

class RecordingBackend : public PaintlessBackend {
public:
    RecordingBackend(std::shared_ptr<RecordingJournal> journal, int id, DeviceCaps caps,
                     std::shared_ptr<const TextMeasurer> measurer)
        : m_journal(std::move(journal)), m_id(id), m_caps(caps), m_measurer(std::move(measurer)) {}

    DeviceCaps Caps() const override { return m_caps; }

    std::unique_ptr<DcBackend> CreateCompatible() override {
        DeviceCaps caps = m_caps;
        caps.printing = false;
        return std::make_unique<RecordingBackend>(m_journal, m_journal->nextMemoryDc++, caps,
                                                  m_measurer);
    }

    const TextMeasurer& Measurer() const override { return *m_measurer; }

    // Like the painting backend, it does no raster operation but a plain copy.
    bool StretchBlt(const BltRect&, const DibPixels&, const BltRect&, std::uint32_t rop,
                    int) override {
        return rop == SRCCOPY;
    }

    bool Records() const override { return true; }
    void Record(RecordedCall call) override {
        call.dc = m_id;
        m_journal->calls.push_back(std::move(call));
    }

private:
    std::shared_ptr<RecordingJournal> m_journal;
    int m_id;
    DeviceCaps m_caps;
    std::shared_ptr<const TextMeasurer> m_measurer;
};

int CellHeight(const DeviceFont& font) {
    if (font.height > 0) {
        return font.height;
    }
    return std::max(1, (-font.height * 115 + 99) / 100);
}

}  // namespace

FontMetrics FixedWidthMeasurer::Metrics(const DeviceFont& font) const {
    const int cell = CellHeight(font);
    const int ascent = (cell * 4 + 2) / 5;
    return {ascent, cell - ascent};
}

int FixedWidthMeasurer::Width(const DeviceFont& font, std::string_view text) const {
    int characters = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return characters * ((CellHeight(font) + 1) / 2);
}

RecordingDC::RecordingDC(DeviceCaps caps, std::shared_ptr<const TextMeasurer> measurer)
    : RecordingDC(std::make_shared<RecordingJournal>(), caps, std::move(measurer)) {}

RecordingDC::RecordingDC(std::shared_ptr<RecordingJournal> journal, DeviceCaps caps,
                         std::shared_ptr<const TextMeasurer> measurer)
    : CDC(std::make_unique<RecordingBackend>(
          journal, 0, caps,
          measurer ? std::move(measurer) : std::make_shared<const FixedWidthMeasurer>())),
      m_journal(std::move(journal)) {}

RecordingDC::~RecordingDC() = default;

const std::vector<RecordedCall>& RecordingDC::Calls() const {
    return m_journal->calls;
}

std::vector<std::string> RecordingDC::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_journal->calls.size());
    for (const RecordedCall& call : m_journal->calls) {
        lines.push_back(call.dc == 0 ? call.line : "#" + std::to_string(call.dc) + " " + call.line);
    }
    return lines;
}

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

void RecordingDC::Clear() {
    m_journal->calls.clear();
}

}  // namespace platform
