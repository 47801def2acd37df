#pragma once

#include <QWidget>

class QComboBox;
class QEvent;

// The zoom bar beside the toolbar: one drop-down list of zoom percentages that the view reads
// (control IDC_ZOOM). Each time the bar is shown or hidden the list goes back to "100%", and
// the bar says so, so that the view's zoom follows the list.
class dlgZoomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarId = 175;
    static constexpr int kZoomComboId = 1064;  // IDC_ZOOM

    explicit dlgZoomBar(QWidget* parent = nullptr);

    QComboBox* ZoomCombo() const { return m_combo; }
    // The list's text, e.g. "100%".
    QString ZoomText() const;
    // Selects the entry whose text starts with text, as a list box's search does; false when
    // none does.
    bool SelectString(const QString& text);

signals:
    // The chosen zoom changed, by the user or by the bar's own reset to "100%".
    void zoomSelected();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ResetTo100();

    QComboBox* m_combo;
};
