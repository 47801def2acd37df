/*
 * Changes a segment's species, with undo itself going through the pointer form of SetSpecies,
 * where the outgoing species is recorded as the previous one.
 */
#include "model/individual_segment.h"

void CIndividualSegment::SetSpecies(const char* name) {
    // Copy first: name may point into this record's own texts.
    std::optional<std::string> next;
    if (name != nullptr) {
        next.emplace(name);
    }
    // An absent species is recorded as an empty text, which UndoSpecies turns back into none
    // through the string overload.
    m_strPrevSpecies = m_pszSpecies.value_or(std::string());
    m_pszSpecies = std::move(next);
}

void CIndividualSegment::SetSpecies(const std::string& name) {
    if (name.empty()) {
        SetSpecies(static_cast<const char*>(nullptr));
    } else {
        const std::string copy = name;
        SetSpecies(copy.c_str());
    }
}

bool CIndividualSegment::UndoSpecies() {
    const std::string previous = m_strPrevSpecies;
    SetSpecies(previous);
    return true;
}
