#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/dc.h"
#include "view/overlay_drawing.h"
#include "view/picture.h"

class CGoldenRuler;
class COstrandDoc;
class ExportPrompt;
class CIndividualSegment;
class CMyMemDC;
class CPlan;
class CRowCollection;
class QAction;
class CSpeciesPopup;
class QPoint;
class QPrinter;
struct CPrintInfo;
class QScrollBar;
class QTimer;
class ViewFrame;

// Scroll bars and scroll requests.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

// What a command's update rule answers: the frame's QAction takes both.
struct CommandState {
    bool enabled = false;
    bool checked = false;

    friend bool operator==(const CommandState&, const CommandState&) = default;
};

// One segment of a copied species pattern. Offsets are from the copy's first selected segment,
// so the pattern keeps its shape wherever it is pasted.
struct COPYSEG {
    int nRowOffset = 0;      // rows above the copy's first row
    int nSegmentOffset = 0;  // segment index minus that of the first row's first copied segment
    std::string strSpecies;  // the segment's own species; empty: it follows its ring
};

// The design window: it routes every paint to the drawing of the document's display mode
// (COstrandDoc::m_nViewMode), and owns the drawing state the modes share (zoom, extents, scroll
// positions, rotation). The drawings themselves take a device context, so every mode can be
// drawn into a widget, an image (RenderTo) or a printer.
//
// The widget's two scroll bars are the view's own: their positions are logical units of the
// true-size views, their ranges are set by the drawings (SetScrollRange) and a bar whose range
// is empty is hidden.
class COstrandView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // One wheel notch, and the scroll steps in logical units (0.001 inch in the true-size views).
    static constexpr int kWheelDelta = 120;
    static constexpr int kLineStep = 125;
    static constexpr int kPageStep = 1000;

    explicit COstrandView(QWidget* parent = nullptr);
    ~COstrandView() override;

    COstrandView(const COstrandView&) = delete;
    COstrandView& operator=(const COstrandView&) = delete;

    void SetDocument(COstrandDoc* doc) { m_pDocument = doc; }
    COstrandDoc* GetDocument() const { return m_pDocument; }
    void SetFrame(ViewFrame* frame) { m_pFrame = frame; }
    ViewFrame* GetFrame() const { return m_pFrame; }

    // ---- Painting ----
    // Map mode and scroll offset of the true-size views on screen. Printing places its pages
    // itself.
    void OnPrepareDC(CDC* pDC);
    // Cleans the row values, consumes the sponsor flag and draws the current display mode.
    void OnDraw(CDC* pDC);
    // Draws the view as it would paint a client area of width × height onto pDC (an image).
    void RenderTo(CDC* pDC, int width, int height);
    // The client area in pixels (the area RenderTo was given while it draws).
    void GetClientRect(RECT* rect) const;
    // Schedules a repaint; the background is never erased, so there is one kind only.
    void Invalidate();

    // ---- Display modes ----
    // The vessel (bFull) or its cutaway, fitted to rect (the client area or the printed page, in
    // pixels). Leaves each row's band and segments where hit tests find them.
    void DrawVessel(CDC* pDC, COstrandDoc* pDoc, const RECT& rect, bool bFull);
    // The vertical gradient behind the vessel views, over rect in pixels.
    void DrawBackground(CDC* pDC, const RECT& rect);
    // Grid lines every spacing logical units, dotted ones halfway between, symmetric about the
    // centre lines of the client area (of area, in pixels, for the second form). On a printer
    // the first form covers every page a template is tiled over.
    void DrawGrid(CDC* pDC, double spacing);
    void DrawGrid(CDC* pDC, double spacing, const RECT& area);
    // The segment and ring views open alike: the current row, drawn in thousandths of an inch
    // on a white off-screen page at the zoom (memDC), over the grid when it is shown. Null, and
    // nothing done, without a current row.
    CRowCollection* BeginRowDrawing(CDC* pDC, COstrandDoc* pDoc, std::optional<CMyMemDC>& memDC);
    void DrawSegmentView(CDC* pDC, COstrandDoc* pDoc);
    void DrawCuttingSummary(CDC* pDC, COstrandDoc* pDoc);
    // The photo of LoadPhoto at its pixel size, shrunk to at most 90 % of the area each way,
    // centred and framed; white without a photo.
    void DrawPhotoView(CDC* pDC, COstrandDoc* pDoc);
    void DrawRingView(CDC* pDC, COstrandDoc* pDoc);
    // The details box of pRow below the ring view's ring, its top-left corner at (x, y): the
    // reference picture, the type and species, and each dimension with its value. pSize gets
    // the box's width and height; (0, 0) and nothing drawn without a document or a row.
    void DrawRowDetails(CDC* pDC, int x, int y, COstrandDoc* pDoc, CRowCollection* pRow,
                        SIZE* pSize);

    // ---- Overlay profile ----
    // The document has a profile and the view shows it: the vessel views make room for it and
    // draw it over the vessel.
    bool IsOverlayShown() const;
    // Draws the profile over the vessel drawn at pixelsPerInch, about the centre line of the
    // client area (of client, for the second form; of the page when pDC prints), and records
    // its right half in m_overlayPoints. Nothing is drawn, and the last record stays, for a
    // profile of fewer than 3 nodes or one not sized yet.
    void DrawOverlay(CDC* pDC, COstrandDoc* pDoc, double pixelsPerInch);
    void DrawOverlay(CDC* pDC, COstrandDoc* pDoc, double pixelsPerInch, const RECT& client);
    void OnViewShow3dOverlay();
    CommandState OnUpdateViewShow3dOverlay() const;
    // The outer (largest) and inner (smallest) distance of the recorded curve from the centre
    // line at client height y, in inches; 0 where the curve does not reach that height.
    double GetOverlayOuterRadius(double y);
    double GetOverlayInnerRadius(double y);
    // The largest outer and the smallest non-zero inner radius at five heights of the band
    // from yTop to yBottom; 0 when there is none.
    double GetMaxOverlayRadius(int yTop, int yBottom);
    double GetMinOverlayRadius(int yTop, int yBottom);
    // Sets the diameters of every row with a single outside diameter from the curve, at the
    // height where the last vessel drawing put the row.
    void OnFitToOverlay();
    // Writes the current plan's wall section as an exchange file, asking for the file with the
    // save dialog (or prompt).
    void OnExportVoluteform();
    bool OnExportVoluteform(ExportPrompt& prompt);

    // Every value of every row of the current plan becomes a finite, non-negative number.
    void SanitizeRowValues();

    // ---- Rotation ----
    // Adds delta degrees to the document's rotation; the result keeps the sign of the sum
    // (-359..359).
    void Rotate(int delta);
    void OnRotateLeft() { Rotate(45); }
    void OnRotateRight() { Rotate(-45); }
    // Starts or stops continuous rotation: a timer at the screen's refresh rate turns the
    // vessel one degree for each frame painted.
    void OnRotateContinuous();
    void SetRotating(bool rotating);
    // The rotation timer's tick: one degree, unless the last degree has not been painted yet.
    void OnRotationTimer();
    // Milliseconds between two frames of the screen the view is on.
    int FrameInterval() const;
    // The display modes that show the vessel turning.
    static bool TurnsInMode(int viewMode);
    // Losing the focus stops the continuous rotation (a menu or popup taking it does not).
    void OnKillFocus();

    // ---- Zoom ----
    // The cached bitmap for the zoomed views on pDC at the current zoom; null while printing,
    // for an empty area, or when no bitmap of that size can be made.
    CBitmap* GetZoomBitmap(CDC* pDC);
    // The same bitmap for an off-screen surface at any scale, so that a paint at the size of
    // the last one (every step of a rotation) reuses it instead of making a new one.
    CBitmap* GetPaintBitmap(CDC* pDC, double scale);
    double GetZoom() const { return m_dZoom; }
    // Who this view's paints on screen draw for: a drawing given it shows a wood's colour until
    // its picture is in, as the window's own paint does.
    const std::shared_ptr<platform::LandingWaiter>& GetLandingWaiter() const {
        return m_pLandingWaiter;
    }
    // The frame keeps its zoom box and the view in step with this; a factor that is not a
    // positive number changes nothing.
    void SetZoom(double zoom);
    // The number before the first '%' of at most 15 characters, read as atoi does; 0 when
    // there is none or it is not a positive percentage.
    static int ParseZoomPercent(std::string_view text);
    // The zoom box changed: reads its text from the frame.
    void OnCbnSelchangeZoom();
    void OnCbnSelchangeZoom(std::string_view text);

    // ---- Scrolling ----
    void OnVScroll(int code, int thumbPos = 0);
    void OnHScroll(int code, int thumbPos = 0);
    // Each begun 120 units of wheel movement scroll one line, down for a negative delta.
    void OnMouseWheel(int delta);
    void SetScrollRange(int bar, int minPos, int maxPos, bool redraw = true);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, bool redraw = true);
    // Hides the bar(s) until a drawing sets a range again; enabling changes nothing by itself.
    void EnableScrollBarCtrl(int bar, bool enable);

    // ---- Other commands ----
    // Shows or hides the golden-ratio ruler, fitted to the drawn vessel when shown.
    void OnViewShowGoldenRatio();
    // The project's credits and options through the frame's Author Information dialog, stored
    // back when it closes with OK.
    void OnProjectProperties();

    // The rectangle of the vessel as the last vessel or cutaway drawing laid out the current
    // plan. False when the plan has no rows.
    static bool GetVesselRect(const COstrandDoc& doc, RECT* rect);

    // ---- Mouse and keyboard editing ----
    // The first row of the current plan, from the bottom up, whose band as last drawn in the
    // vessel or cutaway view spans y; nullptr when none does or those views are not drawn.
    CRowCollection* HitTestRow(int x, int y);
    // Selects every row of the current plan; the selection mode and current row stay.
    void SelectAllRows();
    // A key pressed while the view has the focus (a Qt key code); false for keys the view
    // leaves alone.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Clicks at a point of the view, in pixels, with the modifiers held at the click.
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, POINT point);
    void OnLButtonDblClk(Qt::KeyboardModifiers modifiers, POINT point);
    // The Dimensions panel's New Row and Delete Row.
    void OnNewRow();
    void OnDeleteRow();

    // ---- Species painting, copy, paste and undo ----
    // Paints the selected segments with a species picked from the popup menu.
    void OnRButtonDown(Qt::KeyboardModifiers modifiers, POINT point);
    // The species popup at a screen point: true when an item was chosen, with its species
    // (empty for "Row Default").
    bool ShowSpeciesMenu(int screenX, int screenY, std::string* species);
    // Runs the species popup instead of CSpeciesPopup::Exec and answers the chosen action
    // (nullptr: dismissed); for tests. An empty runner restores the real popup.
    using PopupMenuRunner = std::function<QAction*(CSpeciesPopup& menu, const QPoint& screenPos)>;
    void SetPopupMenuRunner(PopupMenuRunner runner) { m_popupRunner = std::move(runner); }
    // Fills the copy buffer from the selected segments; cut also returns them to their ring's
    // species.
    void CopySelectedSegments(bool cut);
    void OnEditCopy() { CopySelectedSegments(false); }
    void OnEditCut() { CopySelectedSegments(true); }
    void OnEditPaste();
    void OnEditUndo();
    CommandState OnUpdateEditPaste() const;
    CommandState OnUpdateEditUndo() const;
    const std::vector<COPYSEG>& GetCopyBuffer() const { return m_copyBuffer; }

    // ---- Update rules ----
    CommandState OnUpdateZoom() const;
    CommandState OnUpdateRotate() const;
    CommandState OnUpdateRotateContinuous() const;
    CommandState OnUpdateViewShowGoldenRatio() const;

    // The cursor for a mouse message over the view: the closed hand for a left-button press and
    // the pointing hand otherwise in the vessel view; nothing (the default arrow) elsewhere.
    std::optional<Qt::CursorShape> OnSetCursor(bool leftButtonDown) const;

    // ---- Shared drawing state ----
    bool m_bRotating = false;
    CGoldenRuler* m_pGoldenRuler = nullptr;  // child of the view, made on first use
    int m_nPrintPage = 0;
    bool m_bLastPrintPage = false;
    bool m_bShowOverlay = true;
    // Reach of the last segment, ring or cutting-summary drawing in logical units.
    int m_nExtentY = 0;
    int m_nExtentX = 0;
    double m_dZoom = 1.0;
    std::unique_ptr<CBitmap> m_pZoomBitmap;
    SIZE m_sizeZoomBitmap{};
    COLORREF m_crOverlayNodes = RGB(127, 127, 127);
    COLORREF m_crOverlayLine = RGB(1, 2, 3);
    COLORREF m_crOverlayBack = RGB(255, 255, 255);
    int m_nOverlayPenWidth = 2;
    double m_dOverlayScale = 0.0;
    int m_nFirstCopiedRow = -1;
    // The right half of the overlay curve as the last drawing of it put it on screen.
    std::vector<DP> m_overlayPoints;
    std::vector<COPYSEG> m_copyBuffer;

    // ---- Photo ----
    // Decodes the project photo at path (a copy in the document's temporary folder) for the
    // photo view; false, with no photo shown, when it cannot be read. The caller switches the
    // display mode.
    bool LoadPhoto(const std::string& path);
    const CPicture& GetPhoto() const { return m_photo; }
    // Where a photo of pixelWidth × pixelHeight is shown in area: at its size, shrunk to 90 %
    // of the area where it is larger, centred (right and bottom one past the last pixel).
    static RECT FitPhoto(const RECT& area, int pixelWidth, int pixelHeight);

    // ---- Printing ----
    // The printer settings every print and preview starts from, kept for the session.
    QPrinter& GetPrinter();
    // Keeps the printer's orientation and turns it to landscape for the cutting summary.
    bool OnPreparePrinting(QPrinter& printer);
    // Sets the page count on pInfo; pDC is the printer's context.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Mapping and, on a printer, the part of the drawing that page pInfo->m_nCurPage shows.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
    // Puts back the orientation OnPreparePrinting kept.
    void OnEndPrinting(QPrinter& printer);
    // The pages of the current display mode on printer, without a dialog; the printer's
    // orientation is as before afterwards. False when nothing could be printed.
    bool Print(QPrinter& printer);
    // As Print, asking askUser first (the print dialog): a refusal prints nothing and still puts
    // the orientation back.
    bool Print(QPrinter& printer, const std::function<bool(QPrinter&)>& askUser);
    // The frame's commands: with the print dialog, straight to the printer, and the preview.
    bool OnFilePrint();
    bool OnFilePrintDirect();
    void OnFilePrintPreview();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* ScrollBar(int bar) const;
    void Scroll(int bar, int code, int thumbPos);
    void OnScrollBarAction(int bar, int action);
    void UpdateCursor(bool leftButtonDown);
    // Hides the ruler when it shows: it belongs to the vessel and cutaway views.
    void HideGoldenRuler();
    void OnFocusChanged(QWidget* old, QWidget* now);
    CGoldenRuler* CreateGoldenRuler();
    void FitGoldenRuler(const RECT& rect);
    // White over the client area: what a display mode not drawn yet shows.
    void PaintBackground(CDC* pDC);
    void ShowSponsorLater(const COstrandDoc& doc);
    double GetOverlayRadius(double y, bool outer);

    // Which drawing left the quads that clicks are tested against.
    struct HitLayout {
        bool valid = false;  // a screen (or image) drawing, not a printed page
        int viewMode = -1;
        const CPlan* plan = nullptr;
        const CRowCollection* row = nullptr;  // the current row when drawn
    };
    enum class HitKind { Rows, VesselSegments, RingSegments };
    // Whether the quads of that kind are those of the current display; repaints first when a
    // paint is due, so a click never meets quads of another drawing (a printed page, the other
    // vessel view, another row's ring).
    bool EnsureHitLayout(HitKind kind);
    bool HitLayoutMatches(HitKind kind) const;
    void RingClick(Qt::KeyboardModifiers modifiers, POINT point);
    void VesselSegmentClick(Qt::KeyboardModifiers modifiers, POINT point);
    void AddRowRangeToSelection(CRowCollection* hit);
    void ResetSegmentSpecies(bool wholePlan);
    void PaintRingSelection(POINT point);
    void PaintVesselSelection(POINT point);
    // The species popup's result at a point of the view; false when dismissed.
    bool AskSpecies(POINT point, std::string* species);

    COstrandDoc* m_pDocument = nullptr;
    ViewFrame* m_pFrame = nullptr;
    HitLayout m_hitLayout;
    bool m_bPaintPending = false;
    QTimer* m_pRotationTimer = nullptr;  // made when rotation first starts
    std::shared_ptr<platform::LandingWaiter> m_pLandingWaiter;
    bool m_bRotationStepDrawn = true;  // the last degree of rotation has been painted
    bool m_bFocusLent = false;         // a menu or popup has the focus it will give back
    QMetaObject::Connection m_focusConnection;
    PopupMenuRunner m_popupRunner;
    std::optional<SIZE> m_renderSize;      // the client area while RenderTo draws
    CPicture m_photo;                      // the project photo the photo view shows
    std::shared_ptr<QPrinter> m_pPrinter;  // made on first use
    // The orientation (a QPageLayout::Orientation) kept while a print is prepared.
    std::optional<int> m_savedOrientation;
    // The page loop on a started printer; askFirst false when the user has agreed to the pages
    // already (print preview draws them again at every change of its layout).
    bool PrintPages(QPrinter& printer, bool askFirst = true);
};
