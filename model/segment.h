#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/individual_segment.h"
#include "model/quad.h"

class CDC;
class CPen;
class CRowCollection;
class DimensionInputs;

// Thrown by a setter that the ring type has no value for. Callers check the type first.
class NotImplimented : public std::logic_error {
public:
    NotImplimented() : std::logic_error("Not Implimented") {}
};

// The ring of one row: interprets the row's seven values for its ring type and answers every
// geometric question about it. Callers ask the virtual operation instead of switching on the
// type. The values stay in the row; the ring reads and writes them there.
class CSegment {
public:
    explicit CSegment(CRowCollection* row);
    virtual ~CSegment();

    CSegment(const CSegment&) = delete;
    CSegment& operator=(const CSegment&) = delete;

    // The ring can be made: its wall holds together (HasValidShape) and every number it has
    // passes the guard of its cutting data (ComputeRingCutting). The vessel hatches a ring that
    // cannot.
    bool IsValid() const;
    // The outside diameters hold the inside ones, both above 0 at the top, above 0 outside at
    // the bottom. A Disk or Blank Space never does: it has no inside diameter.
    virtual bool HasValidShape() const;
    virtual double GetHeight() const = 0;
    // The row's count read as a whole number (WholeCount); a ring is cut only with a count that
    // keeps the count invariant (RingCount).
    virtual int GetSegmentCount() const;
    virtual void SetSegmentCount(double count);
    virtual double GetSpacerWidth() const = 0;
    virtual double GetOpenSpace() const;
    virtual double GetSlope() const;
    virtual double GetBoardWidth() const = 0;
    virtual double GetUpperOutsideDiameter() const = 0;
    virtual double GetLowerOutsideDiameter() const;
    virtual void SetUpperOutsideDiameter(double diameter) = 0;
    virtual void SetLowerOutsideDiameter(double diameter);
    virtual double GetUpperInsideDiameter() const = 0;
    virtual double GetLowerInsideDiameter() const;
    virtual double GetUpperEdgeLength() const;
    virtual double GetLowerEdgeLength() const;
    // Makes the row-detail inputs editable as the type allows.
    virtual void EnableInputs(DimensionInputs& bar, bool bAutoCalcOpenSeg, int percent);
    // Rings whose segments can be selected and painted one by one.
    virtual bool IsSegmented() const;
    virtual unsigned GetTypeNameId() const = 0;

    // Vessel view: stores outline (the band's corners in the caller's units) and, when bFull,
    // draws the band's segments around the vessel turned by nRotation degrees, leaving each
    // visible segment's quads for hit tests. nRow is the row's 1-based number in its plan: odd
    // rows are offset by half a segment.
    virtual void DrawProfile(CDC* pDC, CQuad outline, int nRow, int nRotation, bool bFull);
    // Ring view, in 0.001-inch units with y growing upwards: the ring seen from above at true
    // size with its top-left corner at (x, y). Leaves each segment's polygon in device
    // coordinates. Returns how far the drawing reaches down (and across); 0 when the ring
    // cannot be drawn.
    virtual int DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill);
    // The centering-hole mark around (cx, cy) with pen; leaves pen and a hollow brush selected.
    static void DrawCentreMark(CDC* pDC, int cx, int cy, CPen* pen);

    // Rings with more segments than this are drawn as one band: nobody cuts them, and drawing
    // each segment (and making its record) would stall every paint.
    static constexpr int kMaxDrawnSegments = 1000;

    const char* GetSpecies() const { return m_pszSpecies ? m_pszSpecies->c_str() : nullptr; }
    void SetSpecies(const char* name);
    const char* GetVertSpecies() const {
        return m_pszVertSpecies ? m_pszVertSpecies->c_str() : nullptr;
    }
    // Called before every drawing; an equal text keeps the stored one.
    void SetVertSpecies(const char* name);

    // True when y lies within the band's outline of the last vessel drawing; x is not used.
    bool HitTestY(int x, int y) const;

    // The owning row's seven values.
    double* GetValues();
    const double* GetValues() const;

    void GetOutline(CQuad& out) const { out.Copy(m_outline); }
    void SetOutline(const CQuad& outline) { m_outline.Copy(outline); }

    // Record of segment n (1-based), made on first use; nullptr when n is outside
    // 1 ... GetSegmentCount(). Records stay (with their species) when the count is lowered, and
    // a record's address stays valid while the ring lives.
    CIndividualSegment* GetIndividualSegment(int n);
    // The segment's own species, else the ring's.
    const char* GetSegmentSpecies(int n);
    const char* GetSegmentSpecies(const CIndividualSegment& record) const;
    void SetSegmentSpecies(int n, const char* name);

    // Every record made so far, in the order they were made, including any beyond the count.
    const std::vector<std::unique_ptr<CIndividualSegment>>& GetIndividualSegments() const {
        return m_segments;
    }

    bool m_bDrawn = false;     // the last vessel drawing drew the band
    bool m_bSelected = false;  // row selection

protected:
    enum class RingSpacers { kVertical, kSpokes };
    // The ring view of a ring of trapezoids, with its spacers drawn as vertical spacers at one
    // end of each segment or as half spokes at both ends.
    int DrawSegmentedRing(CDC* pDC, int nRow, int x, int y, bool bFill, RingSpacers spacers);
    // The farthest the ring view draws this ring from its corner, in 0.001 inch: as far as
    // the ring's numbers may reach (RingLengthBound).
    double RingViewReach() const;

private:
    // Clears what earlier drawings left in the records numbered above `above`: all three drawn
    // flags for the vessel view, m_bDrawn alone for the ring view.
    void ClearDrawnFlags(int above, bool vessel);

    std::optional<std::string> m_pszSpecies;
    std::optional<std::string> m_pszVertSpecies;
    std::vector<std::unique_ptr<CIndividualSegment>> m_segments;
    // Drawings ask for every segment of a ring on each paint; this keeps that linear.
    std::unordered_map<int, CIndividualSegment*> m_segmentsByNumber;
    CRowCollection* m_pRow;
    CQuad m_outline;
};
