#pragma once

// The seven row-detail inputs of the Dimensions panel, as the ring objects see them: a ring
// decides which of them the user may edit. The panel implements this; tests use a stub.
class DimensionInputs {
public:
    static constexpr int IDC_DIMENSION1 = 1110;
    static constexpr int IDC_DIMENSION2 = 1111;
    static constexpr int IDC_DIMENSION3 = 1112;
    static constexpr int IDC_DIMENSION4 = 1113;
    static constexpr int IDC_DIMENSION5 = 1114;
    static constexpr int IDC_DIMENSION6 = 1115;
    static constexpr int IDC_SPECIES = 1116;

    virtual ~DimensionInputs() = default;

    virtual void SetReadOnly(int controlId, bool readOnly) = 0;
    // Repaints the control, background included, after its value changed behind its back.
    virtual void Invalidate(int controlId) = 0;
};
