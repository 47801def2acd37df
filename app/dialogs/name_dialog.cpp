/*
 * Asks for one line of text under a caption the caller chooses. The caller sets the two public
 * strings and calls DoModal, which copies them to the controls, blocks, and copies them back only
 * after OK. The text is not checked, so an accepted name may be empty.
 */
#include "app/dialogs/name_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui.h"

CDlgName::CDlgName(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_edit(new QLineEdit(this)) {
    setObjectName(QStringLiteral("IDD_NAME"));
    setWindowTitle(QStringLiteral("Plan Name"));
    m_label->setObjectName(QStringLiteral("IDC_NAME_LABEL"));
    m_label->setProperty("controlId", kLabelId);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("Plan Name"));
    m_label->setMinimumWidth(110);
    m_edit->setObjectName(QStringLiteral("IDC_NAME"));
    m_edit->setProperty("controlId", kNameId);
    m_edit->setMinimumWidth(125);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_label, 0, 0);
    layout->addWidget(m_edit, 0, 1, 1, 2);
    layout->addWidget(cancel, 1, 0, Qt::AlignLeft);
    layout->addWidget(ok, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
}

// With m_strLabel empty, filling the controls blanks the label the constructor had set, while the
// window title keeps its "Plan Name".
void CDlgName::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strName = m_edit->text().toStdString();
        m_strLabel = m_label->text().toStdString();
    } else {
        m_edit->setText(QString::fromStdString(m_strName));
        m_label->setText(QString::fromStdString(m_strLabel));
    }
}

void CDlgName::OnInitDialog() {
    UpdateData(false);
    if (!m_strLabel.empty()) {
        setWindowTitle(QString::fromStdString(m_strLabel));
    }
    // The focus starts in the edit, so the user can type at once.
    m_edit->setFocus();
}

int CDlgName::DoModal() {
    OnInitDialog();
    // After Cancel or Escape the members are left as the caller set them, whatever was typed.
    if (exec() != QDialog::Accepted) {
        return platform::IDCANCEL;
    }
    UpdateData(true);
    return platform::IDOK;
}
