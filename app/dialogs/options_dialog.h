#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/gdi_types.h"

class CDlgSpecies;
class CSettings;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSlider;
class cSpecies;

// The colour swatch of the Options dialog: a sunken box filled with one colour that reports
// clicks.
class SpeciesSwatch : public QWidget {
    Q_OBJECT
public:
    explicit SpeciesSwatch(QWidget* parent = nullptr);
    void SetColor(COLORREF color);
    COLORREF Color() const { return m_color; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    COLORREF m_color = 0;
};

// The Options dialog: display units, how three angles are shown, the saw kerf, the template
// centering hole, the display quality and the user's own wood species. The caller moves the
// settings in and out through the members; the user's species are changed in the catalogue at
// once, whichever way the dialog closes.
class CProperties : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 134;
    static constexpr int kUnitsDecimalInchId = 1022;  // IDC_UNITS_DECIMAL_INCH
    static constexpr int kUnits64thId = 1023;         // IDC_UNITS_64TH
    static constexpr int kUnits32ndId = 1024;         // IDC_UNITS_32ND
    static constexpr int kUnits16thId = 1025;         // IDC_UNITS_16TH
    static constexpr int kSawKerfId = 1026;           // IDC_SAW_KERF
    static constexpr int kUnitsMmId = 1027;           // IDC_UNITS_MM
    static constexpr int kCenteringHoleId = 1028;     // IDC_CENTERING_HOLE
    static constexpr int kMiterAngle0Id = 1044;       // IDC_MITER_ANGLE_0
    static constexpr int kMiterAngle90Id = 1045;      // IDC_MITER_ANGLE_90
    static constexpr int kBladeTilt0Id = 1046;        // IDC_BLADE_TILT_0
    static constexpr int kBladeTilt90Id = 1047;       // IDC_BLADE_TILT_90
    static constexpr int kSlope0Id = 1048;            // IDC_SLOPE_0
    static constexpr int kSlope90Id = 1049;           // IDC_SLOPE_90
    static constexpr int kCustomSpeciesId = 1053;     // IDC_CUSTOM_SPECIES
    static constexpr int kSpeciesColorId = 1054;      // IDC_SPECIES_COLOR
    static constexpr int kNewSpeciesId = 1055;        // IDC_NEW_SPECIES
    static constexpr int kDeleteSpeciesId = 1056;     // IDC_DELETE_SPECIES
    static constexpr int kDisplayQualityId = 1082;    // IDC_DISPLAY_QUALITY

    // Works on the species catalogue given (the program's own by default).
    explicit CProperties(QWidget* parent = nullptr);
    CProperties(cSpecies& species, QWidget* parent = nullptr);

    // Fills the controls from the members, runs the dialog and, on OK, reads them back.
    // Returns platform::IDOK or platform::IDCANCEL.
    int DoModal();
    // Fills the controls from the members, lists the user's species and sets up the slider
    // (disabled on a system too old for textures).
    void OnInitDialog();
    // Moves the members to the controls, or (saveAndValidate) back. A radio group with nothing
    // checked reads as -1.
    void UpdateData(bool saveAndValidate);

    // Lists the user's species, sorted, and selects the first whose name starts with name
    // (ignoring case), else the first.
    void FillCustomSpecies(const std::string& name = {});
    // The name of the species selected in the list; empty for none.
    std::string SelectedSpecies() const;

    void OnCbnSelchangeCustomSpecies();
    void OnStnClickedSpeciesColor();
    void OnBnClickedNewSpecies();
    void OnBnClickedDeleteSpecies();
    void OnBnClickedOk();

    std::string m_strSawKerf;
    std::string m_strCenteringHole;
    int m_nDisplayUnits = -1;
    int m_nBladeTilt = -1;
    int m_nMiterAngle = -1;
    int m_nSlope = -1;
    int m_nDisplayQuality = 1;

    // Asks for a colour, starting at black; nothing when the user cancels. Tests replace it.
    std::function<std::optional<COLORREF>(QWidget* owner)> m_chooseColor;
    // Runs the new-species dialog; platform::IDOK or platform::IDCANCEL. Tests replace it.
    std::function<int(CDlgSpecies&)> m_runSpeciesDialog;

    QComboBox* m_comboCustomSpecies;
    SpeciesSwatch* m_staticSpeciesColor;
    QSlider* m_sliderDisplayQuality;

private:
    void BuildControls();
    // The swatch shows the colour of the selected species, black for none.
    void UpdateSwatch();

    cSpecies& m_species;
    QLineEdit* m_editSawKerf = nullptr;
    QLineEdit* m_editCenteringHole = nullptr;
    QButtonGroup* m_units = nullptr;
    QButtonGroup* m_miterAngle = nullptr;
    QButtonGroup* m_bladeTilt = nullptr;
    QButtonGroup* m_slope = nullptr;
};

// The Options command: shows the settings in the dialog (after a word on systems too old for
// the display quality) and stores what it returns with OK. Runs the dialog through run, or
// modally when run is empty. Returns platform::IDOK or platform::IDCANCEL.
using OptionsDialogRunner = std::function<int(CProperties&)>;
int RunOptionsDialog(CSettings& settings, QWidget* parent, const OptionsDialogRunner& run = {});
