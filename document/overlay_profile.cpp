// The overlay profile: nodes of a vessel section read from an exchange file of the sibling
// shape designer, kept in the document and sized in inches later.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "document/ostrand_doc.h"
#include "platform/archive.h"
#include "platform/byte_order.h"
#include "platform/ui.h"

namespace {

constexpr char kExchangeMagic[] = "TVOVLFRM";
constexpr std::size_t kNodeBytes = 16;

// Counts what is read, so that the nodes can be checked against what is left of the file.
class CountingArchive : public platform::Archive {
public:
    explicit CountingArchive(platform::Archive& inner) : m_inner(inner) {}

    bool IsStoring() const override { return false; }
    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t got = m_inner.Read(buffer, count);
        m_nRead += got;
        return got;
    }
    void Write(const void* buffer, std::size_t count) override { m_inner.Write(buffer, count); }
    std::optional<std::uint64_t> Size() const override { return m_inner.Size(); }
    std::uint64_t BytesRead() const { return m_nRead; }

private:
    platform::Archive& m_inner;
    std::uint64_t m_nRead = 0;
};

// A count is believed only when the file holds that many nodes and the overlay can have them:
// a few bytes announcing billions must cost nothing.
void CheckNodeCount(int count, const CountingArchive& in) {
    if (count <= 0) {
        return;
    }
    if (count > COstrandDoc::kMaxProfileNodes) {
        throw platform::FileException(
            platform::FileException::BadFormat,
            platform::FormatMessage(
                "The 3D file announces %s points; an overlay can have at most %s.",
                {std::to_string(count), std::to_string(COstrandDoc::kMaxProfileNodes)}));
    }
    const std::optional<std::uint64_t> size = in.Size();
    if (!size) {
        return;  // a stream of unknown length: its end tells
    }
    const std::uint64_t left = *size > in.BytesRead() ? *size - in.BytesRead() : 0;
    if (left / kNodeBytes < static_cast<std::uint64_t>(count)) {
        throw platform::FileException(
            platform::FileException::EndOfFile,
            platform::FormatMessage("The 3D file announces %s points but holds only %s.",
                                    {std::to_string(count), std::to_string(left / kNodeBytes)}));
    }
}

}  // namespace

void COstrandDoc::FreeProfile() {
    m_profile.clear();
    m_nProfileNodes = 0;
}

void COstrandDoc::AddProfileNode(int x, int y, int extra, int anchor) {
    m_profile.push_back(PROFILENODE{x, y, extra, anchor});
}

void COstrandDoc::NormalizeProfile() {
    if (m_profile.empty()) {
        return;
    }
    const int top =
        std::min_element(m_profile.begin(), m_profile.end(),
                         [](const PROFILENODE& a, const PROFILENODE& b) { return a.y < b.y; })
            ->y;
    if (top == 0) {
        return;
    }
    for (PROFILENODE& node : m_profile) {
        // In 64 bits, so that a profile spanning the whole int range cannot overflow.
        const long long y = static_cast<long long>(node.y) - top;
        node.y = static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX));
    }
}

void COstrandDoc::ImportProfileFile(platform::Archive& ar) {
    // An earlier overlay is gone from here on, whatever the file holds.
    FreeProfile();
    try {
        CountingArchive in(ar);
        const std::optional<std::string> magic =
            in.ReadString(static_cast<std::uint32_t>(sizeof kExchangeMagic - 1));
        if (!magic || *magic != kExchangeMagic) {
            platform::CurrentUi().PostMessageBox("Not a 3D File", platform::MB_OK);
            return;
        }
        in.ReadInt32();
        const int count = in.ReadInt32();
        m_nProfileSteps = in.ReadInt32();
        in.ReadInt32();
        CheckNodeCount(count, in);
        m_nProfileNodes = count;
        // Read a block of nodes at a time: a file read per number would crawl.
        std::uint8_t block[kNodeBytes * 256];
        for (int done = 0; done < count;) {
            const int nodes = std::min(count - done, 256);
            in.ReadExactly(block, static_cast<std::size_t>(nodes) * kNodeBytes);
            for (int i = 0; i < nodes; ++i) {
                const std::uint8_t* node = block + static_cast<std::size_t>(i) * kNodeBytes;
                AddProfileNode(platform::LittleI32(node), platform::LittleI32(node + 4),
                               platform::LittleI32(node + 8), platform::LittleI32(node + 12));
            }
            done += nodes;
        }
    } catch (...) {
        // A file that ends early leaves no half profile behind, and no count that announces
        // more nodes than the list holds.
        FreeProfile();
        throw;
    }
    if (m_nProfileNodes < 0) {
        m_nProfileNodes = 0;
    }
    NormalizeProfile();
    if (DocumentFrame* frame = GetFrame()) {
        frame->UpdateActiveView();
    }
}
