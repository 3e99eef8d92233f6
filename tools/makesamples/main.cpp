// makesamples: builds the easy-design wizard's sample layouts with the program's own creators and
// writer, and the sample photos they show.
//
//   makesamples OUTDIR [NAME...]
//   makesamples --list           (prints the template names, one a line, and makes nothing)
//   makesamples --help           (prints this usage and makes nothing)
//
// Any other argument that starts with "-" is refused, and nothing is made: an option is never taken
// for a folder or a name.
//
// With names, only the templates of those names are made (the photos always are), so that a test
// can make each sample once and in a part of its own.
//
// Writes OUTDIR/SampleImage/Sample_NN.jpg (pictures drawn here: colour fields, gradients and simple
// shapes), and for each template OUTDIR/SampleLayOut/<name>.cp2 with its preview <name>.jpg. Picture
// paths in the layouts are relative to OUTDIR, which is the program folder the program reads them
// from (run it with the resources folder of the source tree).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/globals.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/settings.h"
#include "design/libcalendar.h"
#include "layout/editing/calendarset.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/labeledit.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"

namespace {

constexpr int kPaperA4 = 9;
constexpr int kPaperPostcard = 43;
constexpr int kPreviewLongSide = 400;
constexpr int kPhotoCount = 11;  // the last one in the proportions of A4 across

class ConsoleUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override
    {
        std::fprintf(stderr, "MESSAGE: %s\n", qPrintable(text));
        return MsgResult::Cancel;
    }
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, TColor&, const QString&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return {}; }
};

// ---------------------------------------------------------------- sample photos

// A drawn landscape: sky gradient, sun, hills, a lake or a field of colour bands.
QImage drawPhoto(int n)
{
    const bool tall = n == 3 || n == 7;
    const QSize size = n == 10 ? QSize(1200, 849) : tall ? QSize(800, 1200) : QSize(1200, 800);
    QImage img(size, QImage::Format_RGB32);
    const int W = img.width(), H = img.height();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    struct Scheme {
        QColor skyTop, skyLow, sun, hillFar, hillNear;
    };
    const Scheme schemes[10] = {
        {QColor(40, 90, 170), QColor(170, 210, 240), QColor(255, 240, 200), QColor(70, 130, 90), QColor(40, 100, 50)},
        {QColor(250, 120, 60), QColor(255, 210, 130), QColor(255, 250, 220), QColor(120, 70, 90), QColor(60, 40, 60)},
        {QColor(20, 30, 80), QColor(90, 60, 140), QColor(250, 250, 230), QColor(40, 50, 90), QColor(20, 25, 50)},
        {QColor(120, 180, 230), QColor(230, 240, 250), QColor(255, 255, 240), QColor(200, 210, 220), QColor(90, 120, 150)},
        {QColor(60, 150, 200), QColor(200, 230, 240), QColor(255, 230, 120), QColor(220, 190, 120), QColor(190, 150, 80)},
        {QColor(230, 120, 150), QColor(250, 220, 230), QColor(255, 250, 250), QColor(150, 190, 110), QColor(90, 140, 70)},
        {QColor(70, 110, 140), QColor(160, 190, 200), QColor(240, 240, 230), QColor(100, 110, 120), QColor(60, 70, 80)},
        {QColor(90, 170, 120), QColor(210, 240, 200), QColor(255, 255, 210), QColor(60, 120, 70), QColor(30, 80, 40)},
        {QColor(200, 80, 40), QColor(250, 190, 90), QColor(255, 240, 180), QColor(160, 90, 40), QColor(110, 50, 30)},
        {QColor(30, 60, 120), QColor(120, 170, 220), QColor(255, 255, 255), QColor(230, 230, 240), QColor(150, 160, 190)},
    };
    const Scheme& s = schemes[n % 10];
    QLinearGradient sky(0, 0, 0, H * 0.7);
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(1, s.skyLow);
    p.fillRect(img.rect(), sky);
    QRadialGradient sun(QPointF(W * (0.25 + 0.05 * n), H * 0.3), H * 0.18);
    sun.setColorAt(0, s.sun);
    sun.setColorAt(0.5, s.sun);
    QColor halo = s.sun;
    halo.setAlpha(0);
    sun.setColorAt(1, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(W * (0.25 + 0.05 * n), H * 0.3), H * 0.18, H * 0.18);
    auto hill = [&](double base, double amp, double phase, const QColor& c) {
        QPainterPath path(QPointF(0, H));
        for (int x = 0; x <= W; x += 20) {
            const double t = double(x) / W;
            const double y = H * (base - amp * (0.6 * std::sin(6.0 * t + phase) + 0.4 * std::sin(13.0 * t + 2 * phase)));
            path.lineTo(x, y);
        }
        path.lineTo(W, H);
        path.closeSubpath();
        QLinearGradient g(0, H * (base - amp), 0, H);
        g.setColorAt(0, c.lighter(115));
        g.setColorAt(1, c.darker(140));
        p.setBrush(g);
        p.drawPath(path);
    };
    hill(0.62, 0.08, n * 0.7, s.hillFar);
    if (n % 3 == 1) {
        // A lake reflecting the sky.
        QLinearGradient lake(0, H * 0.72, 0, H);
        lake.setColorAt(0, s.skyLow.darker(110));
        lake.setColorAt(1, s.skyTop.darker(120));
        p.setBrush(lake);
        p.drawRect(QRectF(0, H * 0.72, W, H * 0.28));
    } else {
        hill(0.8, 0.06, n * 1.3 + 1, s.hillNear);
    }
    if (n % 3 == 2) {
        // A row of trees.
        for (int i = 0; i < 7; ++i) {
            const double x = W * (0.08 + 0.13 * i), y = H * (0.78 + 0.02 * (i % 2));
            p.setBrush(s.hillNear.darker(160));
            p.drawRect(QRectF(x - W * 0.006, y, W * 0.012, H * 0.08));
            p.setBrush(s.hillNear.darker(120));
            p.drawEllipse(QPointF(x, y - H * 0.02), W * 0.035, H * 0.07);
        }
    }
    p.end();
    return img;
}

QStringList writePhotos(const QString& folder)
{
    QStringList out;
    QDir().mkpath(folder);
    for (int i = 0; i < kPhotoCount; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("Sample_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!drawPhoto(i).save(path, "JPG", 80)) {
            std::fprintf(stderr, "ERROR: cannot write %s\n", qPrintable(path));
            return {};
        }
        out << path;
    }
    return out;
}

// ---------------------------------------------------------------- one page

struct Template {
    QString name;       // file name without extension
    int paper;          // paper code
    bool landscape;
    bool borderless;
    std::function<void(class Page&)> build;
};

class Page {
public:
    Page(const Template& t, const QStringList& photos) : photos(photos), tmpl(t)
    {
        LibFormDesignInit();
        DesignState& ds = designState();
        ds.ScreenPpi = 96;
        ds.DesignZoom = 100;
        const QPageSize size = PageSizeFromPaperCode(t.paper);
        sheetMm = size.size(QPageSize::Millimeter);
        if (t.landscape)
            sheetMm.transpose();
        const QRect sheet =
            QPageLayout(size, t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF())
                .fullRectPixels(DesignDpi());
        backdrop = std::make_unique<QWidget>();
        backdrop->resize(sheet.size() + QSize(40, 40));
        paper = new QWidget(backdrop.get());
        paper->setGeometry(QRect(QPoint(10, 10), sheet.size()));
        base = new QWidget(paper);
        base->setGeometry(QRect(QPoint(0, 0), sheet.size()));
        base->setAutoFillBackground(true);
        ds.PaperBase = backdrop.get();
        ds.PaperPanel = paper;
        ds.DesignCtl = base;
        InstallDesignEnv();
        std::array<std::function<void(QObject*, int, int, int)>, 8> moves;
        HandlesCreate(moves, nullptr, nullptr);
        margin = t.borderless ? 0 : px(10);
        setBackground(TColor(0xFFFFFF));
    }
    ~Page()
    {
        HandlesFree();
        backdrop.reset();
        LibFormDesignInit();
    }

    static int px(double mm) { return MmToPixels(DesignDpi(), mm); }
    int W() const { return base->width(); }
    int H() const { return base->height(); }
    QString photo(int i) const { return photos.value(i % photos.size()); }
    // The i-th of the photos taken across (the upright ones left out), for cells that are wide.
    QString widePhoto(int i) const
    {
        static const int across[] = {0, 1, 2, 4, 5, 6, 8, 9};
        return photo(across[i % 8]);
    }

    void select(QObject* w)
    {
        CtlsDeselectAll(base);
        CtlSelect(w);
    }

    void setBackground(TColor c)
    {
        designColor = c;
        QPalette pal = base->palette();
        pal.setColor(QPalette::Window, c.toQColor());
        base->setPalette(pal);
    }

    TPaintBoxWW* panel(QRect r, TColor c)
    {
        WritePanelColor(c);
        TPaintBoxWW* p = PanelCtlNew(base, r.x(), r.y(), h);
        ctlSetBounds(p, r);
        CtlMiriUpdate(p, DesignDpi());
        return p;
    }

    TLineNW* line(int x, int y, int length, bool across, int width, TColor c)
    {
        WriteLineLineWidth(width);
        TLineNW* l = LineCtlNew(base, x, y, h, across ? 1 : 2, nullptr);
        l->LineColor = c;
        QRect r = l->geometry();
        if (across)
            r = QRect(x, y, length, r.height());
        else
            r = QRect(x, y, r.width(), length);
        ctlSetBounds(l, r);
        CtlMiriUpdate(l, DesignDpi());
        return l;
    }

    // A label at (x, y) of parent (the design base when none): fitted to its text, or centred in a box
    // boxWidth wide.
    TLabelNW* label(int x, int y, const QString& text, int points, TColor colour, bool across = true,
                    bool bold = false, int boxWidth = 0, const QString& font = QStringLiteral("IPAPMincho"),
                    QWidget* parent = nullptr)
    {
        TLabelNW* l = LabelCtlNew(parent ? parent : base, x, y, h, 0, 255, true);
        l->UnderLine = false;
        l->Font.Underline = false;
        l->setCaption(text);
        l->Font.Name = font;
        l->Font.Color = colour;
        l->Font.Bold = bold;
        l->FSize = points;
        l->TateYokoKbn = across;
        l->setTransparent(true);
        ctlSetBounds(l, QRect(x, y, 8, 8));
        LabelFitText(l);
        if (boxWidth > 0 && across) {
            QRect r = l->geometry();
            r.setWidth(std::max(r.width(), boxWidth));
            ctlSetBounds(l, r);
            l->setAlignment(lbl::taCenter);
        }
        CtlMiriUpdate(l, DesignDpi());
        return l;
    }

    // A photo frame of w x h millimetres (the picture cell) at (x, y), with picture n (-1: empty).
    // The frame fits itself to its picture; with cover it keeps the size asked for and its picture
    // covers the cell, cut at the sides that reach past it (a frame that fills a borderless sheet
    // edge to edge, or a band of it).
    TPhoto* photoFrame(int x, int y, double wmm, double hmm, int n, bool border = true, TColor borderColour = TColor(0xFFFFFF),
                       int borderMm = 4, bool caption = false, bool cover = false)
    {
        WritePhotoFuchi(border);
        WritePhotoFuchiWidth(borderMm);
        WritePhotoFuchiColor(borderColour);
        WritePhotoCaption(caption);
        WritePhotoCaptionHeight(10);
        TPhoto* ph = PhotoCtlNew(base, x, y, h);
        ph->KomaWidthMiri = wmm;
        ph->KomaHeightMiri = hmm;
        PhotoKomaRatioUpdate(ph);
        LayoutPhoto(ph, DesignDpi(), true, true);
        ph->move(x, y);
        CtlMiriUpdate(ph, DesignDpi());
        if (n >= 0) {
            // The frame fits itself to its picture; it keeps its place.
            LoadPhotoImage(ph, {photo(n)}, 0);
            if (cover) {
                ph->KomaWidthMiri = wmm;
                ph->KomaHeightMiri = hmm;
                PhotoKomaRatioUpdate(ph);
                LayoutPhoto(ph, DesignDpi(), true, false);
            }
            ph->move(x, y);
            CtlMiriUpdate(ph, DesignDpi());
        }
        return ph;
    }

    struct MlOptions {
        bool lattice = true;
        TColor latticeColour{0xFFFFFF};
        double latticeMm = 2;
        bool band = true;
        TColor bandColour{0xFFFFFF};
        double bandMm = 4;
        bool title = false;
        bool caption = false;
        TColor titleColour{0xFFFFFF};
        TColor captionColour{0xFFFFFF};
    };

    // A multi-image frame of cols x rows cells of wmm x hmm at (x, y), filled from picture first on
    // (-1: empty); merges lists groups of cell numbers merged into one.
    TMlImageWW* multiFrame(int x, int y, int cols, int rows, double wmm, double hmm, int first, const MlOptions& o,
                           const QList<QList<int>>& merges = {})
    {
        WriteMlImageKomaH(cols);
        WriteMlImageKomaV(rows);
        WriteMlImageKousi(o.lattice);
        WriteMlImageKousiColor(o.latticeColour);
        WriteMlImageKomaWaku(o.band);
        WriteMlImageKomaWakuColor(o.bandColour);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        TMlImageWW* f = MlImageCtlNew(base, x, y, h);
        select(f);
        MlImageKousiMiriSet(base, o.latticeMm);
        MlImageKomaWakuMiriSet(base, o.bandMm);
        MlImageSizeMiriSet(base, wmm, hmm);
        if (o.title) {
            MlImageTitleFlgSet(base, true);
            MlImageTitleColorSet(base, o.titleColour);
        }
        if (o.caption) {
            MlImageCaptionFlgSet(base, true);
            MlImageCaptionColorSet(base, o.captionColour);
        }
        for (const QList<int>& group : merges) {
            CtlsDeselectAll(base);
            for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
                if (b->CtlNo == 130 && group.contains(b->KomaNo))
                    CtlSelect(b);
            KomaRenketu(f, 1, DesignDpi());
        }
        CtlsDeselectAll(base);
        f->move(x, y);
        CtlMiriUpdate(f, DesignDpi());
        if (first >= 0) {
            QStringList files;
            for (int i = 0; i < cols * rows; ++i)
                files << photo(first + i);
            LoadMlImageImages(f, files, 0, 0);
        }
        return f;
    }

    // A contact sheet of count cells of film type at (x, y), filled from picture first on; its film
    // is made lower until it fits into maxWidth.
    TContactWW* contact(int x, int y, int count, int filmType, double heightMm, int maxWidth, int first,
                        const QString& filmName = QString(), const QList<int>& panorama = {})
    {
        WriteContactKomaCount(count);
        WriteContactBaseColor(TColor(0x1A1A1A));
        WriteContactKomaColor(TColor(0x303030));
        WriteContactWakuColor(TColor(0x000000));
        WriteContactFontColor(TColor(0x2A9BF0));
        WriteContactFilmName(filmName);
        TContactWW* s = ContactCtlNew(base, x, y, h);
        ContactFilmTypeAllSet(s, filmType);
        for (int k : panorama)
            if (TMlKomaBaseWW* c = contactCellsOf(s)[k])
                ContactKomaFilmTypeSet(s, c, 16);
        for (double hm = heightMm; hm > 10; hm -= 0.5) {
            s->HeightMiri = hm;
            LayoutContact(s, DesignDpi(), true);
            if (s->width() <= maxWidth)
                break;
        }
        s->move(x, y);
        CtlMiriUpdate(s, DesignDpi());
        if (first >= 0) {
            QStringList files;
            for (int i = 0; i < count; ++i)
                files << widePhoto(first + i);
            LoadContactImages(s, files, 0, 0);
        }
        return s;
    }

    TImageNW* calendar(QRect r, bool grid, int months = 1)
    {
        WriteCalendarType(grid ? 1 : 0);
        WriteCalendarEnglish(false);
        TImageNW* c = CalendarCtlNew(base, r.x(), r.y(), h);
        select(c);
        if (months > 1)
            CalendarMonthsSet(base, months);
        ctlSetBounds(c, r);
        CtlMiriUpdate(c, DesignDpi());
        CtlsDeselectAll(base);
        return c;
    }

    // Writes the layout and its preview into folder.
    bool save(const QString& folder, const QString& programFolder)
    {
        CtlsDeselectAll(base);
        designState().CurrentCtl = nullptr;
        HandlesHide();
        ContactCtlsRepaint(base);
        LayoutSaveInput in;
        in.designCtl = base;
        in.paperOffset = QPoint(0, 0);
        in.screenPpi = 96;
        in.zoom = 100;
        in.programFolder = programFolder;
        in.kind = layoutdoc::KindLayout;
        in.header.paperName = tmpl.paper == kPaperPostcard ? QStringLiteral("Postcard") : QStringLiteral("A4");
        in.header.designColor = designColor.value;
        in.header.zoom = 100;
        in.header.orientation = tmpl.landscape ? OrientationLandscape : OrientationPortrait;
        in.header.paperSize = tmpl.paper;
        in.preview = MakeLayoutPreview(previewLongSide(in.kind));
        QString error;
        const QString file = QDir(folder).filePath(tmpl.name + QStringLiteral(".cp2"));
        if (!layoutdoc::writeFileAtomically(file, BuildLayoutDocument(in), &error)) {
            std::fprintf(stderr, "ERROR: %s: %s\n", qPrintable(file), qPrintable(error));
            return false;
        }
        // The wizard's preview: the page as printed, drawn by the page renderer.
        const int dpi = 96;
        QImage image(RenderPageSize(dpi), QImage::Format_RGB32);
        image.fill(designColor.toQColor());
        QPainter p(&image);
        renderFlags() = RenderFlags();
        PrintForm(p, dpi);
        p.end();
        const QImage small = image.scaled(ReducedSize(image.size(), kPreviewLongSide), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation);
        const QString jpg = QDir(folder).filePath(tmpl.name + QStringLiteral(".jpg"));
        if (!small.save(jpg, "JPG", 85)) {
            std::fprintf(stderr, "ERROR: cannot write %s\n", qPrintable(jpg));
            return false;
        }
        return true;
    }

    QStringList photos;
    Template tmpl;
    std::unique_ptr<QWidget> backdrop;
    QWidget* paper = nullptr;
    QWidget* base = nullptr;
    ElementHandlers h;
    TColor designColor{0xFFFFFF};
    int margin = 0;
    QSizeF sheetMm;  // the paper's size in millimetres
};

// The width (height) of the sheet in millimetres of whole design pixels: as wide as the design base,
// whose pixels the page is printed from, and as the paper's millimetres, whichever is more, so that
// an element of that size reaches every edge of the paper at any resolution.
double sheetWidthMm(const Page& pg)
{
    return PixelsToMm(std::max(pg.W(), static_cast<int>(std::ceil(pg.sheetMm.width() * DesignDpi() / 25.4))), DesignDpi());
}
double sheetHeightMm(const Page& pg)
{
    return PixelsToMm(std::max(pg.H(), static_cast<int>(std::ceil(pg.sheetMm.height() * DesignDpi() / 25.4))),
                      DesignDpi());
}

// A photo frame without a border across the whole width of the sheet at y, hmm high, with picture n
// covering it: the top of a borderless sheet, or the whole sheet when hmm is its height.
TPhoto* sheetPhoto(Page& pg, int y, double hmm, int n)
{
    return pg.photoFrame(0, y, sheetWidthMm(pg), hmm, n, false, TColor(0xFFFFFF), 4, false, true);
}

// A picture element standing alone, w x h pixels, with picture n.
TImageWW* picture(Page& pg, QRect r, int n)
{
    TImageWW* img = ImageCtlNew(pg.base, r.x(), r.y(), pg.h);
    ctlSetBounds(img, r);
    CtlMiriUpdate(img, DesignDpi());
    ImageFileLoadToCtl(img, img, pg.photo(n), false);
    return img;
}

const TColor kWhite{0xFFFFFF}, kBlack{0x000000}, kInk{0x303030}, kGrey{0x808080};
const TColor kCream{0xEEF6FA}, kNavy{0x5A3A1E}, kDark{0x202020}, kSand{0xD8E8F0};
// Colours are written as 0xBBGGRR.
const TColor kRust{0x2050B0}, kSage{0x80A070}, kRose{0x9A88D8};

// The heading of a page: a title and a rule under it, centred between the margins.
void heading(Page& pg, const QString& title, int y, TColor colour = kInk, int points = 22)
{
    const int m = std::max(pg.margin, Page::px(10));
    pg.label(m, y, title, points, colour, true, false, pg.W() - 2 * m);
}

// A text centred in a band of a frame (a title or caption band): made inside the band, as a label
// dropped there is, so that it lies on the band.
TLabelNW* bandLabel(Page& pg, QWidget* band, const QString& text, int points, TColor colour, bool bold = false)
{
    if (!band)
        return nullptr;
    TLabelNW* l = pg.label(0, 0, text, points, colour, true, bold, band->width(), QStringLiteral("IPAPMincho"), band);
    QRect r = l->geometry();
    r.moveTop(std::max(0, (band->height() - r.height()) / 2));
    ctlSetBounds(l, r);
    CtlMiriUpdate(l, DesignDpi());
    return l;
}

QWidget* part(QWidget* container, int kind, int komaNo)
{
    for (auto* b : container->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == kind && b->KomaNo == komaNo)
            return b;
    return nullptr;
}

QList<Template> templates()
{
    QList<Template> t;
    auto add = [&](const QString& name, int paper, bool landscape, bool borderless, std::function<void(Page&)> f) {
        t.append({name, paper, landscape, borderless, std::move(f)});
    };
    const int A4 = kPaperA4, PC = kPaperPostcard;

    // ---- photo frames (A4 landscape; the fourth borderless)
    add(QStringLiteral("Photo_01"), A4, true, false, [](Page& pg) {
        pg.setBackground(kCream);
        TPhoto* ph = pg.photoFrame(0, Page::px(18), 200, 133, 0, true, kWhite, 5);
        ph->move((pg.W() - ph->width()) / 2, ph->y());
        CtlMiriUpdate(ph, DesignDpi());
        pg.label(Page::px(10), pg.H() - Page::px(28), QStringLiteral("Summer Holiday"), 18, kNavy, true, false,
                 pg.W() - Page::px(20));
    });
    add(QStringLiteral("Photo_02"), A4, true, false, [](Page& pg) {
        pg.photoFrame(Page::px(15), Page::px(35), 125, 83, 1, true, kBlack, 2);
        pg.photoFrame(Page::px(152), Page::px(35), 125, 83, 4, true, kBlack, 2);
        heading(pg, QStringLiteral("ふたつの風景"), Page::px(12));
        pg.line(Page::px(15), Page::px(140), Page::px(267), true, 2, kGrey);
    });
    add(QStringLiteral("Photo_03"), A4, true, false, [](Page& pg) {
        heading(pg, QStringLiteral("旅の記録"), Page::px(14), kNavy);
        pg.panel(QRect(0, Page::px(45), pg.W(), Page::px(88)), kSand);
        const int pictures[] = {2, 4, 5};
        for (int i = 0; i < 3; ++i) {
            TPhoto* ph = pg.photoFrame(Page::px(15 + 91 * i), Page::px(52), 81, 54, pictures[i], true, kWhite, 3, true);
            bandLabel(pg, part(ph, 320, 0), QStringLiteral("%1 日目").arg(i + 1), 12, kInk);
        }
        pg.line(Page::px(15), Page::px(150), Page::px(267), true, 1, kGrey);
    });
    add(QStringLiteral("Photo_04"), A4, true, true, [](Page& pg) {
        sheetPhoto(pg, 0, sheetHeightMm(pg), 10);
    });
    add(QStringLiteral("Photo_05"), A4, true, false, [](Page& pg) {
        pg.setBackground(TColor(0xF0F0F0));
        for (int i = 0; i < 4; ++i)
            pg.photoFrame(Page::px(i % 2 == 0 ? 32 : 152), Page::px(i < 2 ? 14 : 110), 110, 73, (int[]){5, 6, 8, 9}[i], true,
                          kWhite, 3);
    });
    add(QStringLiteral("Photo_06"), A4, true, false, [](Page& pg) {
        // Text lies below framed elements, so the title stands on the page colour itself.
        pg.setBackground(kNavy);
        pg.photoFrame(Page::px(15), Page::px(30), 170, 113, 8, true, kWhite, 4);
        pg.label(Page::px(240), Page::px(30), QStringLiteral("思い出の一枚"), 28, kWhite, false, true);
        pg.line(Page::px(225), Page::px(30), Page::px(100), false, 2, kWhite);
        pg.label(Page::px(205), Page::px(160), QStringLiteral("2026.08"), 16, kWhite, true, false, Page::px(80));
        pg.panel(QRect(0, pg.H() - Page::px(6), pg.W(), Page::px(6)), kSand);
    });

    // ---- multi-image frames (A4 landscape; the fourth borderless)
    add(QStringLiteral("MlImage_01"), A4, true, false, [](Page& pg) {
        Page::MlOptions o;
        TMlImageWW* f = pg.multiFrame(0, Page::px(20), 2, 2, 100, 67, 0, o);
        f->move((pg.W() - f->width()) / 2, f->y());
        CtlMiriUpdate(f, DesignDpi());
    });
    add(QStringLiteral("MlImage_02"), A4, true, false, [](Page& pg) {
        Page::MlOptions o;
        o.latticeColour = kDark;
        o.bandColour = kDark;
        TMlImageWW* f = pg.multiFrame(0, Page::px(25), 3, 2, 80, 53, 2, o);
        f->move((pg.W() - f->width()) / 2, f->y());
        CtlMiriUpdate(f, DesignDpi());
        pg.label(Page::px(10), Page::px(8), QStringLiteral("Photo Collection"), 18, kInk, true, true, pg.W() - Page::px(20),
                 QStringLiteral("IPAPGothic"));
    });
    add(QStringLiteral("MlImage_03"), A4, true, false, [](Page& pg) {
        Page::MlOptions o;
        o.caption = true;
        o.captionColour = kCream;
        o.latticeColour = kSage;
        o.bandColour = kSage;
        TMlImageWW* f = pg.multiFrame(0, Page::px(30), 3, 1, 80, 80, 3, o);
        f->move((pg.W() - f->width()) / 2, f->y());
        CtlMiriUpdate(f, DesignDpi());
        const char* seasons[] = {"春の野原", "夏の湖", "秋の夕暮れ"};
        for (int i = 0; i < 3; ++i)
            bandLabel(pg, part(f, 120, i), QString::fromUtf8(seasons[i]), 12, kInk);
        heading(pg, QStringLiteral("季節のたより"), Page::px(10), kInk);
    });
    add(QStringLiteral("MlImage_04"), A4, true, true, [](Page& pg) {
        Page::MlOptions o;
        o.band = false;
        o.latticeMm = 1;
        // 4 x 3 cells with the lattice between them fill the sheet; the lattice around them lies
        // beyond its edges.
        const int L = Page::px(o.latticeMm);
        const int W = Page::px(sheetWidthMm(pg)), H = Page::px(sheetHeightMm(pg));
        const int cw = (W - 3 * L + 3) / 4, ch = (H - 2 * L + 2) / 3;
        TMlImageWW* f = pg.multiFrame(-L, -L, 4, 3, PixelsToMm(cw, DesignDpi()), PixelsToMm(ch, DesignDpi()), 0, o);
        f->move(-L, -L);
        CtlMiriUpdate(f, DesignDpi());
    });
    add(QStringLiteral("MlImage_05"), A4, true, false, [](Page& pg) {
        Page::MlOptions o;
        o.latticeColour = kWhite;
        o.bandColour = kWhite;
        TMlImageWW* f = pg.multiFrame(0, Page::px(12), 3, 3, 78, 52, 4, o, {{0, 1, 3, 4}});
        f->move((pg.W() - f->width()) / 2, f->y());
        CtlMiriUpdate(f, DesignDpi());
        pg.setBackground(TColor(0xE0E0E0));
    });
    add(QStringLiteral("MlImage_06"), A4, true, false, [](Page& pg) {
        Page::MlOptions o;
        o.title = true;
        o.titleColour = kSand;
        o.latticeColour = kNavy;
        o.bandColour = kNavy;
        TMlImageWW* f = pg.multiFrame(0, Page::px(15), 3, 2, 80, 53, 6, o);
        f->move((pg.W() - f->width()) / 2, f->y());
        CtlMiriUpdate(f, DesignDpi());
        bandLabel(pg, part(f, 110, 0), QStringLiteral("Family Album"), 18, kNavy, true);
    });

    // ---- contact sheets 3:2 (film type 10) and 4:3 (film type 11)
    auto strips = [](Page& pg, int count, int cells, int type, double filmMm, const QString& filmName = QString(),
                     const QList<int>& panorama = {}) {
        pg.setBackground(kDark);
        const int m = Page::px(pg.tmpl.borderless ? 8 : 12);
        const int top = Page::px(22);
        const int gap = (pg.H() - top - m - count * Page::px(filmMm)) / std::max(1, count);
        for (int i = 0; i < count; ++i) {
            TContactWW* s = pg.contact(m, top + i * (Page::px(filmMm) + gap) + gap / 2, cells, type, filmMm,
                                       pg.W() - 2 * m, i * cells, filmName, panorama);
            s->move((pg.W() - s->width()) / 2, s->y());
            CtlMiriUpdate(s, DesignDpi());
        }
        pg.label(m, Page::px(6), QStringLiteral("CONTACT SHEET"), 14, TColor(0xC0C0C0), true, true, 0,
                 QStringLiteral("IPAPGothic"));
    };
    add(QStringLiteral("Contact32_01"), A4, true, true, [=](Page& pg) { strips(pg, 1, 5, 10, 60); });
    add(QStringLiteral("Contact32_02"), A4, false, true, [=](Page& pg) { strips(pg, 2, 4, 10, 52); });
    add(QStringLiteral("Contact32_03"), A4, false, true, [=](Page& pg) { strips(pg, 3, 4, 10, 50); });
    add(QStringLiteral("Contact32_04"), A4, true, true, [=](Page& pg) { strips(pg, 4, 6, 10, 40); });
    add(QStringLiteral("Contact32_05"), A4, false, true,
        [=](Page& pg) { strips(pg, 5, 4, 10, 46, QStringLiteral("VELMORA 400")); });
    add(QStringLiteral("Contact32_06"), A4, false, true, [=](Page& pg) { strips(pg, 4, 3, 10, 46, QString(), {1}); });
    add(QStringLiteral("Contact43_01"), A4, true, true, [=](Page& pg) { strips(pg, 1, 5, 11, 65); });
    add(QStringLiteral("Contact43_02"), A4, true, true, [=](Page& pg) { strips(pg, 2, 5, 11, 60); });
    add(QStringLiteral("Contact43_03"), A4, true, true, [=](Page& pg) { strips(pg, 3, 6, 11, 48); });
    add(QStringLiteral("Contact43_04"), A4, false, false, [=](Page& pg) { strips(pg, 4, 4, 11, 52); });
    add(QStringLiteral("Contact43_05"), A4, true, false,
        [=](Page& pg) { strips(pg, 3, 6, 11, 44, QStringLiteral("VELMORA 100")); });
    add(QStringLiteral("Contact43_06"), A4, true, false, [=](Page& pg) { strips(pg, 3, 6, 12, 48); });

    // ---- postcards (100 x 148 mm): three across with margins, three upright borderless
    add(QStringLiteral("Hagaki_01"), PC, true, false, [](Page& pg) {
        pg.photoFrame(Page::px(8), Page::px(8), 96, 64, 0, true, kWhite, 2);
        pg.label(Page::px(110), Page::px(14), QStringLiteral("暑中お見舞い申し上げます"), 14, kNavy, false, true);
        pg.label(Page::px(8), Page::px(82), QStringLiteral("お元気でお過ごしください"), 10, kInk);
    });
    add(QStringLiteral("Hagaki_02"), PC, true, false, [](Page& pg) {
        pg.setBackground(kCream);
        pg.photoFrame(Page::px(8), Page::px(20), 62, 41, 1, true, kWhite, 2);
        pg.photoFrame(Page::px(76), Page::px(20), 62, 41, 4, true, kWhite, 2);
        heading(pg, QStringLiteral("旅だより"), Page::px(5), kNavy, 14);
        pg.line(Page::px(10), Page::px(75), Page::px(128), true, 1, kGrey);
        pg.label(Page::px(10), Page::px(79), QStringLiteral("楽しい旅になりました"), 10, kInk);
    });
    add(QStringLiteral("Hagaki_03"), PC, true, false, [](Page& pg) {
        picture(pg, QRect(Page::px(6), Page::px(8), Page::px(72), Page::px(54)), 6);
        pg.calendar(QRect(Page::px(82), Page::px(8), Page::px(58), Page::px(54)), true);
        pg.label(Page::px(6), Page::px(70), QStringLiteral("Calendar"), 16, kRust, true, true, Page::px(72));
        pg.panel(QRect(Page::px(6), Page::px(86), Page::px(134), Page::px(2)), kRust);
    });
    add(QStringLiteral("Hagaki_04"), PC, false, true, [](Page& pg) {
        sheetPhoto(pg, 0, sheetHeightMm(pg), 3);
    });
    add(QStringLiteral("Hagaki_05"), PC, false, true, [](Page& pg) {
        pg.setBackground(TColor(0xF4F8FA));
        sheetPhoto(pg, 0, 80, 9);
        pg.label(Page::px(82), Page::px(84), QStringLiteral("謹賀新年"), 16, kRose, false, true);
        pg.line(Page::px(76), Page::px(86), Page::px(56), false, 1, kRose);
        pg.label(Page::px(8), Page::px(88), QStringLiteral("本年もどうぞ\r\nよろしくお願いいたします"), 10, kInk, false);
    });
    add(QStringLiteral("Hagaki_06"), PC, false, true, [](Page& pg) {
        pg.setBackground(TColor(0xF4F8FA));
        TPhoto* ph = sheetPhoto(pg, 0, 75, 5);
        pg.panel(QRect(0, ph->height(), pg.W(), Page::px(3)), kSage);
        pg.calendar(QRect(Page::px(8), Page::px(84), Page::px(84), Page::px(58)), true);
    });
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // The settings the creators read are written to a folder of this run's own, never to the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const char* usage = "usage: makesamples OUTDIR [NAME...]   (makes the samples into OUTDIR)\n"
                        "       makesamples --list            (prints the template names)\n"
                        "       makesamples --help            (prints this usage)\n";
    if (args.size() == 1 && args[0] == QLatin1String("--help")) {
        std::printf("%s", usage);
        return 0;
    }
    if (args.size() == 1 && args[0] == QLatin1String("--list")) {
        for (const Template& t : templates())
            std::printf("%s\n", qPrintable(t.name));
        return 0;
    }
    for (const QString& a : args)
        if (a.startsWith(u'-')) {
            std::fprintf(stderr, "ERROR: unknown option %s (nothing was made)\n%s", qPrintable(a), usage);
            return 2;
        }
    if (args.isEmpty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const QStringList only = args.mid(1);
    ConsoleUi ui;
    setUiServices(&ui);
    // The font that settings without a stored font name give, as the program sets it at start (the
    // message catalogue's E050): contact sheets and calendars name it in the samples.
    DefaultFontName = QStringLiteral("IPAPGothic");
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "ERROR: the imaging module is missing (%s)\n", qPrintable(ImageKitModulePath()));
        return 1;
    }
    const QString out = QDir(args[0]).absolutePath() + QLatin1Char('/');
    const QString layouts = out + QStringLiteral("SampleLayOut");
    if (!QDir().mkpath(layouts)) {
        std::fprintf(stderr, "ERROR: cannot make %s\n", qPrintable(layouts));
        return 1;
    }
    const QStringList photos = writePhotos(out + QStringLiteral("SampleImage"));
    if (photos.isEmpty())
        return 1;
    // Calendars show a fixed month in the previews; the program shows its own month.
    calendarShared().CalendarYear = 2027;
    calendarShared().CalendarMonth = 4;
    const QList<Template> all = templates();
    for (const QString& name : only)
        if (std::none_of(all.begin(), all.end(), [&](const Template& t) { return t.name == name; })) {
            std::fprintf(stderr, "ERROR: no template named %s\n", qPrintable(name));
            return 2;
        }
    for (const Template& t : all) {
        if (!only.isEmpty() && !only.contains(t.name))
            continue;
        Page page(t, photos);
        t.build(page);
        if (!page.save(layouts, out))
            return 1;
        std::printf("%s\n", qPrintable(t.name));
    }
    setUiServices(nullptr);
    return 0;
}
