#pragma once

#include <QComboBox>
#include <QImage>
#include <QWidget>

#include "model/dimension_inputs.h"

class DimensionsController;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// A combo box that reports the closing of its list, which Qt does not signal.
class PanelComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void hidePopup() override;

    // As wide as that many characters and an icon, whatever its items, as Qt's
    // AdjustToMinimumContentsLengthWithIcon sizes it. Setting that policy builds the popup list
    // at once, which nothing needs before the list is first opened.
    void SetWidthInCharacters(int characters);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_nWidthInCharacters = 0;

signals:
    void closedUp();
};

// Up and down arrows that step the integer in a buddy edit within a range, writing it back as
// text; the buddy's Up and Down keys step it too.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // Moves the buddy's value one step (+1 up, -1 down), kept within the range.
    void Step(int direction);

signals:
    // A step is about to change the buddy: what is typed elsewhere belongs to the row before.
    void aboutToStep();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nLower = 1;
    int m_nUpper = 1;
};

// The Dimensions panel: the current row's ring type, row number, dimensions, species and notes
// above the Calculations group. It only holds and lays out the controls and routes the keys of
// its dimension edits; DimensionsController fills it and acts on what the user does.
//
// Every control carries its control id as the dynamic property "controlId" and its id name
// ("IDC_DIMENSION1", ...) as object name.
class CosDialogBar : public QWidget, public DimensionInputs {
    Q_OBJECT
public:
    static constexpr int IDD_DIMENSIONS = 130;
    // The wood behind the controls at display quality 1 and 2.
    static constexpr unsigned kBackgroundTextureId = 182;

    static constexpr int IDC_NEW_ROW = 1003;
    static constexpr int IDC_DELETE_ROW = 1004;
    static constexpr int IDC_ROW_SPIN = 1008;
    static constexpr int IDC_RING_TYPE = 1019;
    static constexpr int IDC_NOTES = 1020;
    static constexpr int IDC_CALCULATIONS = 1070;
    static constexpr int IDC_ROW_DETAILS = 1071;
    static constexpr int IDC_DIMENSION_LABEL1 = 1210;
    static constexpr int IDC_DIMENSION_LABEL7 = 1216;
    static constexpr int IDC_CALCULATION_LABEL1 = 1310;
    static constexpr int IDC_CALCULATION1 = 1410;
    static constexpr int IDC_ROW_NUMBER = 1416;

    static constexpr int kDimensionEdits = 6;
    static constexpr int kDimensionSlots = 7;  // the six edits and the species box
    static constexpr int kCalculations = 6;

    explicit CosDialogBar(QWidget* parent = nullptr);
    ~CosDialogBar() override;

    // The controller that receives the keys and focus changes of the dimension edits and notes.
    void SetOwnerFrame(DimensionsController* owner) { m_pOwnerFrame = owner; }

    // The control with that id, or nullptr.
    QWidget* GetDlgItem(int controlId) const;

    QLineEdit* RowNumberEdit() const { return m_pRowNumber; }
    UpDownControl* RowSpin() const { return m_pRowSpin; }
    PanelComboBox* RingTypeCombo() const { return m_pRingType; }
    PanelComboBox* SpeciesCombo() const { return m_pSpecies; }
    // Edit index 0 ... 5 (control IDC_DIMENSION1 + index); nullptr for another index.
    QLineEdit* DimensionEdit(int index) const;
    // Caption 0 ... 6; caption 6 belongs to the species box.
    QLabel* DimensionLabel(int index) const;
    QLabel* CalculationLabel(int index) const;
    QLineEdit* CalculationEdit(int index) const;
    // Hatches the Calculations group's values red across, as the vessel hatches a ring that
    // cannot be made, or clears the hatching.
    void MarkCalculationsImpossible(bool impossible);
    QPlainTextEdit* NotesEdit() const { return m_pNotes; }
    QPushButton* NewRowButton() const { return m_pNewRow; }
    QPushButton* DeleteRowButton() const { return m_pDeleteRow; }
    QGroupBox* RowDetailsGroup() const { return m_pRowDetails; }

    // The index 0 ... 5 of a dimension edit, or -1.
    int DimensionEditIndex(const QObject* object) const;

    // DimensionInputs: the six dimension edits; the species box has no read-only state.
    void SetReadOnly(int controlId, bool readOnly) override;
    void Invalidate(int controlId) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Keys pressed in a dimension edit: true when the panel took the key.
    bool HandleDimensionKey(int index, QKeyEvent* key);
    // Loaded once; a null image when the texture library has no such bitmap.
    const QImage& BackgroundTexture();

    DimensionsController* m_pOwnerFrame = nullptr;

    QLineEdit* m_pRowNumber = nullptr;
    UpDownControl* m_pRowSpin = nullptr;
    PanelComboBox* m_pRingType = nullptr;
    QGroupBox* m_pRowDetails = nullptr;
    QLabel* m_pDimensionLabels[kDimensionSlots] = {};
    QLineEdit* m_pDimensions[kDimensionEdits] = {};
    PanelComboBox* m_pSpecies = nullptr;
    QGroupBox* m_pCalculations = nullptr;
    QLabel* m_pCalculationLabels[kCalculations] = {};
    QLineEdit* m_pCalculationEdits[kCalculations] = {};
    QPlainTextEdit* m_pNotes = nullptr;
    QPushButton* m_pNewRow = nullptr;
    QPushButton* m_pDeleteRow = nullptr;
    QImage m_texture;
    bool m_bTextureLoaded = false;
};
