#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "model/species.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Defines a new wood species: a name and either a solid colour or an image file with the size
// one copy of it covers (or stretched over the segment).
class CDlgSpecies : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 24604;
    static constexpr int kNameLabelId = 1040;   // IDC_NAME_LABEL
    static constexpr int kNameId = 1041;        // IDC_NAME
    static constexpr int kSolidColorId = 1074;  // IDC_SOLID_COLOR
    static constexpr int kBitmapId = 1075;      // IDC_BITMAP
    static constexpr int kWidthId = 1076;       // IDC_TEXTURE_WIDTH
    static constexpr int kHeightId = 1077;      // IDC_TEXTURE_HEIGHT
    static constexpr int kPathId = 1078;        // IDC_TEXTURE_PATH
    static constexpr int kBrowseId = 1079;      // IDC_BROWSE
    static constexpr int kStretchId = 1084;     // IDC_STRETCH_TO_FIT
    // The limit a name read from a file is cut to as well.
    static constexpr int kMaxNameLength = cSpecies::kMaxNameLength;

    explicit CDlgSpecies(QWidget* parent = nullptr);

    // Fills the controls from the members, runs the dialog and, on OK, reads them back.
    // Returns platform::IDOK or platform::IDCANCEL.
    int DoModal();
    // Fills the controls from the members and enables them by the texture type.
    void OnInitDialog();
    // Moves the members to the controls, or (saveAndValidate) back; false when a value is
    // refused, after the user has been told.
    bool UpdateData(bool saveAndValidate);

    // Presets the bitmap texture type, before the dialog is shown.
    void SelectBitmap() { m_nTextureType = 1; }
    bool IsSolidColor() const { return m_nTextureType == 0; }
    bool IsBitmap() const { return !IsSolidColor(); }
    // The size edits and the stretch box follow enable; the path edit and the browse button
    // only when the path may be edited too.
    void EnableBitmapControls(bool enable);

    void OnBnClickedBrowse();
    void OnBnClickedBitmap() { EnableBitmapControls(true); }
    void OnBnClickedSolidColor() { EnableBitmapControls(false); }
    // OK: the values are read and checked; the dialog stays open when one is refused.
    void OnOK();

    int m_nTextureType = 0;  // 0 solid colour, 1 bitmap
    std::string m_strName;
    std::string m_strHeight;
    std::string m_strWidth;
    std::string m_strPath;
    int m_bStretch = 0;
    bool m_bPathEditable = true;
    bool m_bAllowSolidColor = true;

    // Asks for the image file; nothing when the user cancels. Tests replace it.
    std::function<std::optional<std::string>(QWidget* owner)> m_browse;

private:
    QLineEdit* m_editName;
    QRadioButton* m_radioSolid;
    QRadioButton* m_radioBitmap;
    QLineEdit* m_editPath;
    QPushButton* m_btnBrowse;
    QLineEdit* m_editWidth;
    QLineEdit* m_editHeight;
    QCheckBox* m_btnStretch;
};
