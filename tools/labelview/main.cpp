// Shows a page with text labels written across and down in mixed kana, kanji, Latin letters and
// punctuation; with --pdf FILE the page is also printed into a PDF at 360 dpi the way it goes to
// paper, with --png FILE the window is saved instead of shown, with --save FILE the page is written
// as a layout document by the program's own writer, with --edit the text-edit dialog opens on the
// vertical label.
//   labelview [--png FILE] [--pdf FILE] [--save FILE] [--edit]
#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutio.h"
#include "layout/render/pagerender.h"
#include "layout/page/selection.h"
#include "mainwindow/dialogs/frmedittext.h"

namespace {

TLabelNW* label(QWidget* base, QRect r, const QString& text, bool across, int size, const QString& face)
{
    static int number = 0;
    auto* l = new TLabelNW(base);
    l->setObjectName(QStringLiteral("CT%1").arg(++number, 9, 10, QLatin1Char('0')));
    l->CtlNo = 2;
    l->CanMoveFlg = true;
    l->EditKbn = true;
    l->MaxLength = 255;
    l->ScaleFlg = true;
    l->FrameKbn = true;
    l->PrintFlg = true;
    l->TateVisible = l->YokoVisible = true;
    l->Font.Name = face;
    l->FSize = size;
    l->setCanvasDpi(96);
    l->setGeometry(r);
    l->TateYokoKbn = across;
    l->setCaption(text);
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString png, pdf, save;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--png"))
            png = args[i + 1];
        if (args[i] == QLatin1String("--pdf"))
            pdf = args[i + 1];
        if (args[i] == QLatin1String("--save"))
            save = args[i + 1];
    }
    LibFormDesignInit();
    QWidget window;
    window.setWindowTitle(QStringLiteral("labelview"));
    auto* v = new QVBoxLayout(&window);
    auto* base = new QWidget(&window);
    base->setFixedSize(760, 520);
    base->setAutoFillBackground(true);
    QPalette pal = base->palette();
    pal.setColor(QPalette::Window, Qt::white);
    base->setPalette(pal);
    v->addWidget(base);
    DesignState& s = designState();
    s.DesignCtl = base;
    s.PaperPanel = base;
    s.ScreenPpi = 96;
    s.DesignZoom = 100;
    InstallDesignEnv();
    ensureWindowlessHost(base);

    const QString mixed = QStringLiteral("写真の整理と、レイアウト。「Velmora 7.02」で縦書きテスト—ショッピング（ｶﾀｶﾅ）ABC123！");
    TLabelNW* across = label(base, QRect(20, 20, 330, 120), mixed, true, 14, QStringLiteral("IPAPGothic"));
    across->UnderLine = true;
    across->UnderLineColor = TColor(0x0000FF);
    TLabelNW* title = label(base, QRect(20, 160, 330, 60), QStringLiteral("ゆっくり、きょうはパーティー。"), true, 20,
                            QStringLiteral("IPAPMincho"));
    title->Alignment = lbl::taCenter;
    title->Layout = lbl::tlCenter;
    title->setTransparent(false);
    title->setColor(TColor(0xE0FFFF));
    TLabelNW* down = label(base, QRect(380, 20, 220, 470), mixed, false, 14, QStringLiteral("IPAGothic"));
    down->UnderLine = true;
    down->UnderLineColor = TColor(0x0000FF);
    down->Alignment = lbl::taRightJustify;
    down->Gyoukan = 2;
    TLabelNW* down2 = label(base, QRect(620, 20, 120, 470),
                            QStringLiteral("「縦書き」と、ちょっとした\nキャッチコピー。ーＡ１"), false, 18, QStringLiteral("IPAMincho"));
    down2->Alignment = lbl::taCenter;
    down2->Font.Color = TColor(0x800000);

    if (!save.isEmpty()) {
        LayoutSaveInput in;
        in.designCtl = base;
        in.header.paperName = QStringLiteral("A4");
        in.preview = base->grab().toImage();
        QSaveFile f(save);
        if (!f.open(QIODevice::WriteOnly) || f.write(BuildLayoutDocument(in)) < 0 || !f.commit())
            return 1;
        if (png.isEmpty() && pdf.isEmpty())
            return 0;
    }
    window.show();
    if (args.contains(QStringLiteral("--edit")))
        QTimer::singleShot(300, [down2] { LabelTextEdit(down2, 96); });
    if (!pdf.isEmpty()) {
        QPdfWriter w(pdf);
        w.setResolution(360);
        w.setPageSize(QPageSize(QSizeF(760 / 96.0 * 25.4 + 1, 520 / 96.0 * 25.4 + 1), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        renderFlags().PrintToPrinter = true;
        PageRender(base, p, 360);
        renderFlags().PrintToPrinter = false;
    }
    if (!png.isEmpty()) {
        QTimer::singleShot(200, [&] {
            window.grab().save(png);
            app.quit();
        });
    }
    return app.exec();
}
