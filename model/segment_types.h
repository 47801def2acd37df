#pragma once

#include <cstdint>
#include <memory>

#include "model/segment.h"

// The eight ring types. Each constructor writes its type's default values into the row.

class CDiskSegment : public CSegment {
public:
    explicit CDiskSegment(CRowCollection* row);

    double GetHeight() const override;
    int GetSegmentCount() const override;
    void SetSegmentCount(double count) override;
    double GetSpacerWidth() const override;
    double GetBoardWidth() const override;
    double GetUpperOutsideDiameter() const override;
    void SetUpperOutsideDiameter(double diameter) override;
    double GetUpperInsideDiameter() const override;
    unsigned GetTypeNameId() const override;

    // The disk's side as one piece whose grain turns with the vessel; no segment records.
    void DrawProfile(CDC* pDC, CQuad outline, int nRow, int nRotation, bool bFull) override;
    int DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) override;
};

class CFlatSegment : public CSegment {
public:
    explicit CFlatSegment(CRowCollection* row);

    double GetHeight() const override;
    double GetSpacerWidth() const override;
    double GetBoardWidth() const override;
    double GetUpperOutsideDiameter() const override;
    void SetUpperOutsideDiameter(double diameter) override;
    double GetUpperInsideDiameter() const override;
    bool IsSegmented() const override;
    unsigned GetTypeNameId() const override;

    virtual void SetSpacerWidth(double width);
    void SetInsideDiameter(double diameter);
    // Board length when every segment is cut in sequence from one board.
    double GetGrainMatchBoardLength(double kerf) const;
};

// A flat ring with a gap after every segment; its fifth value is the gap, not spacers.
class COpenSegment : public CFlatSegment {
public:
    explicit COpenSegment(CRowCollection* row);

    double GetSpacerWidth() const override;
    void SetSpacerWidth(double width) override;
    double GetOpenSpace() const override;
    void EnableInputs(DimensionInputs& bar, bool bAutoCalcOpenSeg, int percent) override;
    unsigned GetTypeNameId() const override;

    void SetOpenSpace(double space);
    // The gap as a percentage of the segment pitch; outside 1 ... 100 there is no gap.
    void SetOpenSpaceFromPercent(int percent);
};

// A flat ring whose fifth value is the spoke width.
class CWheelSegment : public CFlatSegment {
public:
    explicit CWheelSegment(CRowCollection* row);

    unsigned GetTypeNameId() const override;
    // Spokes in place of vertical spacers: half a spoke at each end of every segment.
    int DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) override;
};

// What a Stave and a Compound ring share: a wall of val[2] thickness leaning at the ring's slope
// between val[3] (upper) and val[4] (lower) outside diameters, val[5] spacers. Each answers its
// own height and slope.
class SlopedSegment : public CSegment {
public:
    double GetSpacerWidth() const override;
    double GetBoardWidth() const override;
    double GetUpperOutsideDiameter() const override;
    double GetLowerOutsideDiameter() const override;
    void SetUpperOutsideDiameter(double diameter) override;
    void SetLowerOutsideDiameter(double diameter) override;
    double GetUpperInsideDiameter() const override;
    double GetLowerInsideDiameter() const override;
    bool IsSegmented() const override;

protected:
    using CSegment::CSegment;
};

class CStaveSegment : public SlopedSegment {
public:
    explicit CStaveSegment(CRowCollection* row);

    double GetHeight() const override;
    double GetSlope() const override;
    unsigned GetTypeNameId() const override;
};

class CCompoundSegment : public SlopedSegment {
public:
    explicit CCompoundSegment(CRowCollection* row);

    double GetHeight() const override;
    double GetSlope() const override;
    unsigned GetTypeNameId() const override;
    // Neither an upright wall nor half-ring segments make a ring that can be cut.
    bool HasValidShape() const override;

    // The slope is upright (90, or 90 past a half turn): the wall's slant and height are
    // infinite.
    static bool IsUprightSlope(double slope);
    // Each segment would take half the ring: the compound miter's corner angle is 0.
    static bool IsHalfRingCount(double count);
};

class CVeneerSegment : public CSegment {
public:
    explicit CVeneerSegment(CRowCollection* row);

    double GetHeight() const override;
    double GetSpacerWidth() const override;
    double GetBoardWidth() const override;
    double GetUpperOutsideDiameter() const override;
    void SetUpperOutsideDiameter(double diameter) override;
    double GetUpperInsideDiameter() const override;
    unsigned GetTypeNameId() const override;

    // One solid ring of veneer with division lines; no segment records.
    int DrawRing(CDC* pDC, int nRow, int x, int y, bool bFill) override;
};

class CBlankSegment : public CSegment {
public:
    explicit CBlankSegment(CRowCollection* row);

    double GetHeight() const override;
    int GetSegmentCount() const override;
    void SetSegmentCount(double count) override;
    double GetSpacerWidth() const override;
    double GetBoardWidth() const override;
    double GetUpperOutsideDiameter() const override;
    void SetUpperOutsideDiameter(double diameter) override;
    double GetUpperInsideDiameter() const override;
    unsigned GetTypeNameId() const override;

    // A space draws nothing; the band's outline is kept for hit tests.
    void DrawProfile(CDC* pDC, CQuad outline, int nRow, int nRotation, bool bFull) override;
};

// The ring object of a ring type id, bound to row; nullptr for an id that is no ring type.
std::unique_ptr<CSegment> CreateSegment(std::uint16_t ringType, CRowCollection* row);
