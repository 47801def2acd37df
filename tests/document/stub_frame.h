#pragma once

#include <string>
#include <vector>

#include "document/document_frame.h"

// A main frame that only records, by name and in order, what the document asked of it.
class StubFrame : public DocumentFrame {
public:
    void FillRowPanel() override { m_calls.push_back("FillRowPanel"); }
    void UpdateRowSpin() override { m_calls.push_back("UpdateRowSpin"); }
    void RebuildProjectTree() override { m_calls.push_back("RebuildProjectTree"); }
    void InvalidateFrame() override { m_calls.push_back("InvalidateFrame"); }
    void RefreshProjectProperties() override { m_calls.push_back("RefreshProjectProperties"); }
    void FillSpeciesCombo() override { m_calls.push_back("FillSpeciesCombo"); }
    void UpdateActiveView() override { m_calls.push_back("UpdateActiveView"); }
    void ShowCutawayView() override { m_calls.push_back("ShowCutawayView"); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};
