#pragma once

#include <optional>
#include <string>

#include "model/quad.h"

// One segment of a ring: its own species when it differs from the ring's, the species before
// the last change (for undo), its selection and what the last drawing left for hit tests.
class CIndividualSegment {
public:
    CIndividualSegment() = default;

    // The segment's own species, or nullptr when the ring's species applies.
    const char* GetSpecies() const { return m_pszSpecies ? m_pszSpecies->c_str() : nullptr; }

    // Both remember the current species as the previous one first. nullptr, or an empty text,
    // means the ring's species.
    void SetSpecies(const char* name);
    void SetSpecies(const std::string& name);

    // Swaps back to the previous species; a second undo swaps again.
    bool UndoSpecies();

    std::optional<std::string> m_pszSpecies;
    int m_nNumber = 0;  // 1-based within the ring; the ring sets it
    bool m_bSelected = false;
    bool m_bWoodDrawn = false;     // m_woodQuad is from the last vessel drawing
    bool m_bDrawn = false;         // m_quad is from the last vessel or ring drawing
    bool m_bSpacerDrawn = false;   // m_spacerQuad is from the last vessel drawing
    std::string m_strPrevSpecies;  // empty: the ring's species
    CQuad m_quad;
    CQuad m_woodQuad;
    CQuad m_spacerQuad;
};
