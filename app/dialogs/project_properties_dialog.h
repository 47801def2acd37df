#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class cSpecies;

// "Author Information": the project's author and signature. It also carries, in controls that
// are never shown, the project options the project panel edits, so they pass through unchanged.
class CdlgProjectProperties : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 157;
    static constexpr int kSignatureId = 1028;           // IDC_SIGNATURE
    static constexpr int kAuthorId = 1043;              // IDC_AUTHOR
    static constexpr int kCompressFileId = 1063;        // IDC_COMPRESS_FILE
    static constexpr int kAutoOpenSegmentsId = 1072;    // IDC_AUTO_OPEN_SEGMENTS
    static constexpr int kOpenSegmentPercentId = 1073;  // IDC_OPEN_SEGMENT_PERCENT
    static constexpr int kAutoRepeatId = 1084;          // IDC_AUTO_REPEAT
    static constexpr int kRepeatCountId = 1090;         // IDC_REPEAT_COUNT
    static constexpr int kRepeatSpinId = 1091;          // IDC_REPEAT_SPIN
    static constexpr int kVertSpacerSpeciesId = 1096;   // IDC_VERT_SPACER_SPECIES

    // The species list comes from the catalogue given (the program's own by default).
    explicit CdlgProjectProperties(QWidget* parent = nullptr);
    CdlgProjectProperties(const cSpecies& species, QWidget* parent = nullptr);

    // Fills the controls from the members, runs the dialog; on OK the members hold what it
    // returned. Returns platform::IDOK or platform::IDCANCEL.
    int DoModal();
    // Fills the controls from the members.
    void OnInitDialog();
    // Moves the members to the controls, or (saveAndValidate) back; false when a value is
    // refused, after the user has been told and the edit has the focus.
    bool UpdateData(bool saveAndValidate);

    void OnBnClickedAutoOpenSegments();
    void OnBnClickedAutoRepeat();
    // OK: the values are read and checked; the dialog stays open when one is refused.
    void OnBnClickedOk();

    std::string m_strAuthor;
    std::string m_strSignature;  // line breaks as CR LF
    int m_bCompress = 0;
    int m_bAutoOpenSegments = 0;
    int m_nOpenSegPercent = 0;  // 0 to 50
    int m_nRepeatCount = 4;     // 1 to 20
    int m_bAutoRepeat = 0;
    std::string m_strVertSpecies = "Walnut";

protected:
    // Sets the option controls' states and lists the species, each time the dialog is shown.
    void showEvent(QShowEvent* event) override;

private:
    // Reads an integer edit; a shown edit must hold a number within [low, high].
    bool ReadInt(QLineEdit* edit, int low, int high, int& value);
    void FillSpeciesCombo();

    const cSpecies& m_species;
    QLineEdit* m_editAuthor;
    QPlainTextEdit* m_editSignature;
    QGroupBox* m_options;
    QCheckBox* m_btnCompress;
    QCheckBox* m_btnAutoOpenSegments;
    QLineEdit* m_editOpenSegPercent;
    QLineEdit* m_editRepeatCount;
    QSpinBox* m_spinRepeat;
    QCheckBox* m_btnAutoRepeat;
    QComboBox* m_comboVertSpecies;
};
