#pragma once
// The page as it goes to paper: laid out at 100 % from its millimetres whatever zoom the window
// shows, so that the printer, the print preview and the JPEG export get the same page at every zoom,
// each text label in the box its millimetres give it (the window's fitting of labels to their text at
// a zoom change stays in the window).
// While the scope lives the design area is not painted; when it ends the window is as before: zoom,
// element bounds and millimetres, selection, scroll position and the modified flag. Where another
// printer or paper was chosen meanwhile (in the print dialog), the page is laid out again from its
// millimetres on the paper now chosen, and stays marked changed where the choice marked it.
#include <optional>
#include <vector>

#include "layout/page/bounds.h"
#include "mainwindow/window/paperview.h"
#include "mainwindow/window/repaintscope.h"

class QObject;
class QWidget;
class TFrmVelmora;

class PaperLayoutScope {
public:
    explicit PaperLayoutScope(TFrmVelmora& window);
    ~PaperLayoutScope();
    PaperLayoutScope(const PaperLayoutScope&) = delete;
    PaperLayoutScope& operator=(const PaperLayoutScope&) = delete;

    // The zoom at which the page is laid out for paper.
    static constexpr int kPaperZoom = 100;

private:
    // Lives from before the page is laid out for paper to after the window's layout is back.
    PaperRelayoutScope m_paperRelayout;
    TFrmVelmora& m_w;
    int m_zoom = 0;
    bool m_modified = false;
    int m_choiceMarks = 0;
    int m_scrollX = 0, m_scrollY = 0;
    std::vector<MiriKept> m_miri;
    // The paper and the design base on it as the window showed them, and the printer's page the page
    // was laid out for paper on.
    QSize m_paperSize;
    QRect m_designOnPaper;
    PrinterPage m_page;
    std::optional<PageRepaintScope> m_repaint;
};
