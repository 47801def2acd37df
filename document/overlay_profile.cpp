// The overlay profile: nodes of a vessel section read from an exchange file of the sibling
// shape designer, kept in the document and sized in inches later.
#include <algorithm>
#include <climits>

#include "document/ostrand_doc.h"
#include "platform/archive.h"
#include "platform/ui.h"

namespace {

constexpr char kExchangeMagic[] = "TVOVLFRM";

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
        if (ar.ReadString() != kExchangeMagic) {
            platform::CurrentUi().PostMessageBox("Not a 3D File", platform::MB_OK);
            return;
        }
        ar.ReadInt32();
        m_nProfileNodes = ar.ReadInt32();
        m_nProfileSteps = ar.ReadInt32();
        ar.ReadInt32();
        for (int i = 0; i < m_nProfileNodes; ++i) {
            const int x = ar.ReadInt32();
            const int y = ar.ReadInt32();
            const int extra = ar.ReadInt32();
            const int anchor = ar.ReadInt32();
            AddProfileNode(x, y, extra, anchor);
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
