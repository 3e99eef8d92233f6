// Shows a page with a contact sheet, a 3 x 3 multi-image frame with two merged cells and a photo
// frame with a caption, filled with photos; with --png FILE the window is saved instead of shown,
// with --print FILE the page is drawn at 360 dpi into a PNG the way it goes to paper.
//   containerview [--png FILE] [--print FILE] [PHOTO...]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"

namespace {

QStringList makePhotos(const QString& dir)
{
    QStringList out;
    const QColor colours[] = {QColor(220, 90, 40), QColor(40, 120, 200), QColor(60, 170, 90), QColor(200, 180, 40),
                              QColor(150, 70, 160), QColor(30, 160, 170), QColor(230, 120, 150), QColor(100, 100, 100)};
    for (int i = 0; i < 12; ++i) {
        const bool tall = i % 5 == 3;
        QImage img(tall ? 400 : 600, tall ? 600 : 400, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, img.width(), img.height());
        g.setColorAt(0, colours[i % 8]);
        g.setColorAt(1, colours[(i + 3) % 8].lighter(130));
        p.fillRect(img.rect(), g);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(img.width() / 3, img.height() / 3), img.width() / 8, img.width() / 8);
        p.setPen(Qt::black);
        QFont f;
        f.setPixelSize(img.height() / 5);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(i + 1));
        p.end();
        const QString path = QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        img.save(path, "JPG", 90);
        out << path;
    }
    return out;
}

void drawPicture(QPainter& p, const TImageWW* img, const QRect& cell)
{
    if (img->Picture.isNull())
        return;
    // The picture as it lies in its cell on the screen, scaled to the cell on paper.
    const QWidget* holder = img->parentWidget();
    const double sx = static_cast<double>(cell.width()) / holder->width();
    const double sy = static_cast<double>(cell.height()) / holder->height();
    const QRectF r(cell.x() + img->x() * sx, cell.y() + img->y() * sy, img->width() * sx, img->height() * sy);
    p.drawImage(r, img->Picture);
}

} // namespace

int main(int argc, char** argv)
{
    // The settings this tool writes go to a folder of its own, never to the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString png, print;
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == QLatin1String("--png")) {
            png = args[i + 1];
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("--print")) {
            print = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    QTemporaryDir tmp;
    const QStringList photos = args.isEmpty() ? makePhotos(tmp.path()) : args;
    LoadImageKitLibraries();
    LibFormDesignInit();

    QWidget backdrop;
    backdrop.setWindowTitle(QStringLiteral("containerview"));
    backdrop.resize(1180, 900);
    backdrop.setStyleSheet(QStringLiteral("background:#505050"));
    auto* paper = new QWidget(&backdrop);
    paper->setGeometry(10, 10, 1160, 880);
    paper->setAutoFillBackground(true);
    paper->setStyleSheet(QStringLiteral("background:white"));
    auto* base = new QWidget(paper);
    base->setGeometry(0, 0, 1160, 880);
    UseDesignArea(&backdrop, paper, base);
    std::array<std::function<void(QObject*, int, int, int)>, 8> moves;
    HandlesCreate(moves, nullptr, nullptr);
    ElementHandlers h;

    WriteContactKomaCount(4);
    WriteContactBaseColor(TColor(0x202020));
    WriteContactKomaColor(TColor(0x303030));
    WriteContactWakuColor(TColor(0x000000));
    WriteContactFontColor(TColor(0x3399FF));  // amber markings
    WriteContactFilmName(QStringLiteral("VELMORA 400"));
    TContactWW* sheet = ContactCtlNew(base, 20, 20, h);
    LoadContactImages(sheet, photos, 0, 0);

    WriteMlImageKomaH(3);
    WriteMlImageKomaV(3);
    WriteMlImageKousi(true);
    WriteMlImageKousiColor(TColor(0x404040));
    WriteMlImageKomaWaku(true);
    WriteMlImageKomaWakuColor(TColor(0xFFFFFF));
    TMlImageWW* frame = MlImageCtlNew(base, 20, 200, h);
    CtlsDeselectAll(base);
    for (TMlKomaBaseWW* b : frame->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == 130 && (b->KomaNo == 0 || b->KomaNo == 1))
            CtlSelect(b);
    KomaRenketu(frame, 1, DesignDpi());
    CtlsDeselectAll(base);
    LoadMlImageImages(frame, photos, 0, 4);

    WritePhotoFuchi(true);
    WritePhotoFuchiWidth(4);
    WritePhotoFuchiColor(TColor(0xE8F0F4));
    WritePhotoCaption(true);
    WritePhotoCaptionHeight(12);
    TPhoto* ph = PhotoCtlNew(base, 776, 200, h);
    ph->KomaWidthMiri = 90;
    ph->KomaHeightMiri = 60;
    PhotoKomaRatioUpdate(ph);
    LayoutPhoto(ph, DesignDpi(), true, true);
    LoadPhotoImage(ph, photos, 2);
    CtlsDeselectAll(base);
    designState().CurrentCtl = nullptr;
    HandlesHide();

    if (!print.isEmpty()) {
        const int dpi = 360;
        const double r = dpi / 96.0;
        QImage page(qRound(base->width() * r), qRound(base->height() * r), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        auto at = [&](QWidget* w) { return QPoint(qRound(w->x() * r), qRound(w->y() * r)); };
        const QSize sheetSize(qRound(sheet->width() * r), qRound(sheet->height() * r));
        DrawContactFilm(sheet, p, QRect(at(sheet), sheetSize), dpi, false);
        DrawContactCells(sheet, p, at(sheet), dpi, drawPicture);
        DrawMlImageFrame(frame, p, at(frame), dpi, drawPicture);
        DrawPhotoFrame(ph, p, at(ph), dpi, drawPicture);
        p.end();
        page.save(print);
    }
    backdrop.show();
    if (!png.isEmpty()) {
        QTimer::singleShot(300, [&] {
            backdrop.grab().save(png);
            app.quit();
        });
    }
    return app.exec();
}
