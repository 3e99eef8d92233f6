#pragma once
// The print preview: the physical sheet with the printable area at a zoom of 50 to 125 %, drawn by
// the page renderer; it prints from there and exports the page as a JPEG picture with a thumbnail.
#include <QDialog>
#include <functional>

#include "mainwindow/window/paperview.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;

class TFrmPreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int kZoomMin = 50;
    static constexpr int kZoomMax = 125;
    static constexpr int kZoomStep = 25;

    // page: the current printer's page in its device pixels.
    explicit TFrmPreview(std::function<PrinterPage()> page, QWidget* parent = nullptr);
    ~TFrmPreview() override;

    // Chooses the export target: the start folder and the proposed name in, the chosen folder and
    // file name out; false when the user cancelled. The default is the file-picking dialog in its
    // snapshot mode.
    std::function<bool(const QString& startFolder, const QString& initialName, QString* folder, QString* name)>
        chooseExportTarget;

    // The print command its 印刷 runs: the print dialog over the given parent, the job with its progress
    // in the given bar; false when nothing was chosen. Unset, 印刷 does nothing.
    std::function<bool(QWidget* dialogParent, QProgressBar* progress)> printPage;

    int zoom() const { return m_zoom; }
    bool printing() const { return m_printing; }

    void FormShow();
    void SetCaptionHintTo_FrmPreview();
    void PaperSet();
    void PreviewZoomSet(int zoom);
    void SBtnZoomUpClick() { PreviewZoomSet(m_zoom + kZoomStep); }
    void SBtnZoomDownClick() { PreviewZoomSet(m_zoom - kZoomStep); }
    void BBtnPrintClick();
    void FormResize();
    void StatusBar1Resize();
    void SBtnImgFileOutClick();
    // Writes the export picture to fileName and its thumbnail beside it; true when both were written.
    bool MakeHeader(const QString& fileName);
    // The page as the export draws it: the printable area at the preview zoom, every element drawn.
    QImage ExportLayoutJpeg();
    // The resolution the preview draws at: ScreenPpi x zoom / 100.
    int previewDpi() const;

    QWidget* PnlHedder = nullptr;
    QPushButton* PnlPrint = nullptr;
    QToolButton* SBtnImgFileOut = nullptr;
    QToolButton* SBtnZoomUp = nullptr;
    QToolButton* SBtnZoomDown = nullptr;
    QLabel* LblScale1 = nullptr;
    QLabel* LblScale2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* PnlPaper = nullptr;
    QWidget* PnlPreview = nullptr;
    QWidget* PBoxPreview = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PBoxPreviewPaint();
    void FormDestroy();

    std::function<PrinterPage()> m_page;
    int m_zoom = 100;
    bool m_printing = false;
    bool m_shown = false;
};
