#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QRadioButton;

// The overlay-size dialog: the user gives the height or the width of the imported profile and
// the other follows from its aspect ratio (height divided by width).
class dlg3DProperties : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 173;
    static constexpr int kBowlHeightId = 1056;    // IDC_BOWL_HEIGHT
    static constexpr int kBowlWidthId = 1057;     // IDC_BOWL_WIDTH
    static constexpr int kHeightOfBowlId = 1059;  // IDC_HEIGHT_OF_BOWL
    static constexpr int kWidthOfBowlId = 1060;   // IDC_WIDTH_OF_BOWL

    explicit dlg3DProperties(double ratio, QWidget* parent = nullptr);

    // Fills the controls from the members, runs the dialog and, on OK only, reads them back;
    // after Escape the members keep what they were given. Returns platform::IDOK or
    // platform::IDCANCEL.
    int DoModal();
    // Moves the texts and the radio choice between the members and the controls
    // (saveAndValidate: controls to members).
    void UpdateData(bool saveAndValidate);

    // What leaving either edit does: typed text that reads as a size above 0 is reformatted and
    // sets the other side from the ratio; any other typed text is refused, the edit shows its
    // size again and the user is told (after the event, so that leaving the edit completes).
    // False when typed text was refused.
    bool OnEnKillfocusBowlHeight();
    bool OnEnKillfocusBowlWidth();
    void OnBnClickedHeightOfBowl();
    void OnBnClickedWidthOfBowl();

    QLineEdit* m_editWidth;
    QLineEdit* m_editHeight;
    std::string m_strHeight;
    std::string m_strWidth;
    int m_nSizeBy = 0;  // 0 height of bowl, 1 width of bowl
    double m_dRatio;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    bool FinishEdit(QLineEdit* edit, bool tellAtOnce);
    void WriteSide(QLineEdit* edit, double inches);

    QRadioButton* m_radioHeight;
    QRadioButton* m_radioWidth;
    // What each edit showed before the user typed: unchanged text is not read again, and
    // refused text gives way to it.
    QString m_shownHeight;
    QString m_shownWidth;
};

// An edit's length text as inches: read in the unit typed with it, else in the display units;
// nothing when it holds no length of 0 or more.
std::optional<double> OverlayTextToInches(const std::string& text);
