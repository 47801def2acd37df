#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

// The one-line name prompt of the plan, attachment and sponsor commands. The label text is also
// the caption, so one dialog asks for any kind of name.
class CDlgName : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 149;
    static constexpr int kLabelId = 1040;  // IDC_NAME_LABEL
    static constexpr int kNameId = 1041;   // IDC_NAME

    explicit CDlgName(QWidget* parent = nullptr);

    // Fills the controls from the members, runs the dialog and, on OK, reads them back.
    // Returns platform::IDOK or platform::IDCANCEL.
    int DoModal();
    // Fills the controls from the members and takes the label as the caption when it has one.
    void OnInitDialog();

    // Moves the texts between the members and the controls (saveAndValidate: controls to
    // members).
    void UpdateData(bool saveAndValidate);

    std::string m_strName;
    std::string m_strLabel;

private:
    QLabel* m_label;
    QLineEdit* m_edit;
};
