#pragma once

#include <QDialog>
#include <string>

// The About box: the program's version and a button that opens the maker's web site.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kVersionTextId = 1027;  // IDC_VERSION_TEXT
    static constexpr int kWebLinkId = 1031;      // IDC_WEB_LINK

    explicit CAboutDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnBnClickedWebLink();

    std::string m_strVersion;
};

// The maker's web site, shown on the About box's button.
inline constexpr const char* kMakerWebAddress = "https://www.tornivo.com/";
