#pragma once

#include <QDialog>

// The modal keyboard reference of the Help menu: which keys change what, by ring type.
class CDlgKeyHelp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 177;

    explicit CDlgKeyHelp(QWidget* parent = nullptr);

    int DoModal();
};
