#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

// The picture shown while the program starts: the program's name, version and build over a
// painting of a segmented bowl, on top of every window. Start-up goes on while it shows; it
// closes itself when its time is up, when it is clicked, or at a key press while it has the
// keyboard. Made on the heap; it deletes itself when it closes.
class CSplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kSplashBitmapId = 135;
    static constexpr unsigned kStartupDuration = 5000;  // ms

    CSplashScreen(unsigned bitmapId, unsigned durationMs);

    // Makes the picture and shows the window centred on the screen, then starts the timer.
    // False when there is no picture for the id: nothing is shown, and the caller still owns
    // the object.
    bool Create();

    // The picture of a bitmap id; false (and a null image) for an id the program has none for.
    // Pictures are painted by code: nothing is decoded while the program starts.
    static bool LoadBitmapAndPalette(unsigned bitmapId, QImage& bitmap);

    const QImage& Bitmap() const { return m_bitmap; }
    int TimerId() const { return m_nTimerId; }
    unsigned Duration() const { return m_nDuration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void DrawVersionText(QImage& picture);
    void Dismiss();

    unsigned m_nBitmapId;
    unsigned m_nDuration;
    int m_nTimerId = 0;
    QImage m_bitmap;
};

// The splash's three lines: the window title (the part of the document string before its first
// line break; none when it has no break), "V" and the file version (nothing after the "V" when
// unknown), and the build.
std::string SplashText(std::string_view documentString, const std::optional<std::string>& version);

// Where the lines go, right-aligned: the window less a tenth of its height at the top and a
// tenth of its width at the right.
QRect SplashTextRect(const QRect& client);

// The main window's document string: title, document name, new-file name, filter, extension,
// file type and its name.
inline constexpr std::string_view kDocumentString =
    "Tornivo\n\nTornivo\nTornivo Files (*.tvo)\n.tvo\nTornivo.Document\nTornivo Document";
