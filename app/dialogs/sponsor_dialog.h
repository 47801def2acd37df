#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>

class QPushButton;

// Where the sponsor window, its picture and its button go: the window at the top centre of the
// desktop, as wide as the wider of picture and button, the picture on top and the button
// centred under it.
struct SponsorLayout {
    QRect window;  // in desktop pixels, frame included
    int pictureOffset = 0;
    QPoint button;  // in the window
};
SponsorLayout LayoutSponsorWindow(int pictureWidth, int pictureHeight, int buttonWidth,
                                  int desktopWidth);

// Shows a project's sponsor picture under the sponsor's name, with a "&More Info" button that
// opens the sponsor's web page.
class CdlgSponsor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 158;
    static constexpr int kWindowExtraHeight = 60;  // below the picture: the button and margins
    static constexpr int kButtonGap = 6;           // between the picture and the button

    // Loads the picture; a file that cannot be read leaves it empty.
    CdlgSponsor(const std::string& picturePath, const std::string& url, const std::string& caption,
                QWidget* parent = nullptr);

    // Runs the dialog. Returns platform::IDOK when "&More Info" closed it, else
    // platform::IDCANCEL.
    int DoModal();
    // Takes the caption.
    void OnInitDialog();
    // "&More Info": opens the sponsor's page through the desktop shell (only a web address: the
    // address comes from a project file), then closes the dialog.
    void OnOK();

    QPushButton* m_btnMoreInfo;
    QImage m_picture;
    std::string m_strUrl;
    std::string m_strCaption;
    bool m_bSized = false;
    int m_nPictureOffset = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sizes and places the window for the picture, once.
    void SizeToPicture();
};
