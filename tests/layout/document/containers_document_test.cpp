// The containers in layout documents: a page written by the program's own writer and read back, and
// one small document per container kind kept as a fixture (rewritten when VELMORA_WRITE_FIXTURES is
// set in the environment).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/calendarset.h"
#include "layout/containers/containerops.h"
#include "layout/editing/labeledit.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "testenv.h"

namespace {

// Fixture for the container document tests, built on DesignAreaTest. It makes the three container
// kinds on the design base and builds written pages into a separate root widget, so that originals
// and copies can be compared side by side.
class ContainerDocumentTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        // The base fixture builds the design area first. The writes that follow then fix every
        // setting the container constructors read, so frame shape, cell count, borders and
        // captions are the same in every run.
        DesignAreaTest::SetUp();
        WriteEnvCaptionLabel(false);
        WriteMlImageKousi(true);
        WriteMlImageKomaWaku(true);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        WriteContactKomaCount(3);
        WritePhotoFuchi(true);
        WritePhotoFuchiWidth(3);
        WritePhotoCaption(true);
    }

    // Parses ini text from WriteLayoutIni on its own, marks it FormatNone because no whole
    // document surrounds it, and builds it through build().
    std::unique_ptr<QWidget> readBack(const QByteArray& ini)
    {
        LoadedLayout doc;
        QString error;
        EXPECT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error)) << error.toStdString();
        doc.format = layoutdoc::FormatNone;
        return build(doc);
    }

    // Uses the base's size and position, the same values saveInput gives the writer. Any reader
    // message is a failure, so damaged input must be built separately.
    std::unique_ptr<QWidget> build(const LoadedLayout& doc)
    {
        PageBuildInput in;
        in.designSize = base->size();
        in.paperOffset = base->pos();
        std::unique_ptr<QWidget> root;
        int counter = 0;
        QStringList messages;
        QString detail;
        EXPECT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &messages, &detail)) << detail.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        return root;
    }

    // Collects descendants of c of one kind, in KomaNo order, which lets original and copy be
    // compared index by index.
    static QList<TMlKomaBaseWW*> parts(QWidget* c, int kind)
    {
        QList<TMlKomaBaseWW*> out;
        for (TMlKomaBaseWW* b : c->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind)
                out << b;
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
        return out;
    }

    // Clears the selection, then selects the kind-130 cells of f at the listed positions; the
    // merge functions work on this selection.
    void select(TMlImageWW* f, std::initializer_list<int> numbers)
    {
        CtlsDeselectAll(base);
        for (int n : numbers)
            CtlSelect(parts(f, 130).at(n));
    }

    // Builds a 3 x 2 frame with caption, title and cell colour. Cells 0 and 1 are merged with
    // KomaRenketu, and cells 4 and 5 with KomaRenketu2, which leaves one kind-141 piece.
    TMlImageWW* mlImageFrame()
    {
        // The grid size has to be stored before MlImageCtlNew reads it.
        WriteMlImageKomaH(3);
        WriteMlImageKomaV(2);
        TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
        // The MlImage*Set calls take only the base, so the frame must be the selection when they
        // run.
        CtlSelect(f);
        MlImageCaptionFlgSet(base, true);
        MlImageTitleFlgSet(base, true);
        MlImageKomaColorSet(base, TColor(0x3366CC));
        select(f, {0, 1});
        EXPECT_TRUE(KomaRenketu(f, 1, 96));
        select(f, {4, 5});
        EXPECT_TRUE(KomaRenketu2(f, 96));
        CtlsDeselectAll(base);
        return f;
    }

    // Builds a three-cell sheet, the count stored in SetUp. Its second cell gets film type 12, and
    // the sheet gets a film name and a starting number of 7.
    TContactWW* contactSheet()
    {
        TContactWW* s = ContactCtlNew(base, 20, 400, handlers);
        ContactKomaFilmTypeSet(s, contactCellsOf(s)[1], 12);
        s->FilmName = QStringLiteral("FILM 400");
        s->StartKomaNo = 7;
        return s;
    }

    // Builds a photo frame whose caption position and border colour are set through the selection,
    // which is cleared again afterwards.
    TPhoto* photoFrame()
    {
        TPhoto* p = PhotoCtlNew(base, 400, 400, handlers);
        CtlSelect(p);
        PhotoCaptionIchiSet(base, 2);
        PhotoFuchiColorSet(base, TColor(0x00FF00));
        CtlsDeselectAll(base);
        return p;
    }

    // Default handlers passed to every constructor in this file; none of them is ever assigned.
    ElementHandlers handlers;
};

// Returns the one T under root. A count other than one is reported, and an empty search returns
// null so the caller's ASSERT_TRUE ends the test.
template <class T>
T* only(QWidget* root)
{
    const QList<T*> all = root->findChildren<T*>();
    EXPECT_EQ(all.size(), 1);
    return all.isEmpty() ? nullptr : all.first();
}

} // namespace

TEST_F(ContainerDocumentTest, ThePageComesBackAsItWasWritten)
{
    TMlImageWW* f = mlImageFrame();
    TContactWW* s = contactSheet();
    TPhoto* p = photoFrame();
    QList<layoutdoc::Picture> pictures;
    // Only the ini text is read back; the collected picture list plays no further part.
    const QByteArray ini = WriteLayoutIni(saveInput(), &pictures);
    ASSERT_FALSE(ini.isEmpty());
    std::unique_ptr<QWidget> root = readBack(ini);
    ASSERT_TRUE(root);

    // Multi-image frame: fields, parts, merges and lattice pieces.
    TMlImageWW* g = only<TMlImageWW>(root.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->objectName(), f->objectName());
    EXPECT_EQ(g->ImageHCnt, 3);
    EXPECT_EQ(g->ImageVCnt, 2);
    EXPECT_DOUBLE_EQ(g->ImageWidthMiri, f->ImageWidthMiri);
    EXPECT_DOUBLE_EQ(g->ImageRatio, f->ImageRatio);
    EXPECT_TRUE(g->CaptionFlg);
    EXPECT_TRUE(g->TitleFlg);
    EXPECT_EQ(g->RenCnt, 2);
    EXPECT_EQ(g->KomaColor.value, 0x3366CCu);
    EXPECT_EQ(g->size(), f->size());
    // Sorted by KomaNo, a[i] and b[i] name the same cell. Every one of the six cells is compared,
    // including whether it is hidden, together with its RenNo, RenNo2 and LTControl.
    const auto a = parts(f, 130), b = parts(g, 130);
    ASSERT_EQ(b.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i]->geometry(), a[i]->geometry());
        EXPECT_EQ(b[i]->isHidden(), a[i]->isHidden());
        EXPECT_EQ(b[i]->RenNo, a[i]->RenNo);
        EXPECT_EQ(b[i]->RenNo2, a[i]->RenNo2);
        EXPECT_EQ(b[i]->LTControl, a[i]->LTControl);
        ASSERT_TRUE(b[i]->KomaImage);
        EXPECT_EQ(b[i]->KomaImage->CtlNo, 151);
        // The cell is the picture's grandparent: one widget lies between them.
        EXPECT_EQ(b[i]->KomaImage->parentWidget()->parentWidget(), b[i]);
    }
    EXPECT_EQ(parts(g, 120).size(), 6);
    EXPECT_EQ(parts(g, 110).size(), 1);
    const auto pieces = parts(g, 141);
    ASSERT_EQ(pieces.size(), 1);
    // The lattice piece must be anchored to the copy's own cell 4, the first cell of the
    // KomaRenketu2 merge.
    EXPECT_EQ(pieces[0]->LeftTopKoma.data(), b[4]);
    EXPECT_EQ(pieces[0]->geometry(), parts(f, 141).at(0)->geometry());

    // Contact sheet.
    TContactWW* t = only<TContactWW>(root.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FilmName, QStringLiteral("FILM 400"));
    EXPECT_EQ(t->StartKomaNo, 7);
    // The three cells come from the count stored in SetUp.
    EXPECT_EQ(t->KomaCnt, 3);
    EXPECT_EQ(t->size(), s->size());
    const auto tc = contactCellsOf(t);
    ASSERT_EQ(tc.size(), 3u);
    EXPECT_EQ(tc[1]->Aspect, 12);
    EXPECT_EQ(tc[1]->geometry(), contactCellsOf(s)[1]->geometry());
    ASSERT_TRUE(tc[0]->KomaImage);

    // Photo frame.
    TPhoto* q = only<TPhoto>(root.get());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->CaptionIchi, 2);
    EXPECT_TRUE(q->CaptionFlg);
    EXPECT_EQ(q->FuchiColor.value, 0x00FF00u);
    EXPECT_EQ(q->size(), p->size());
    EXPECT_EQ(parts(q, 310).size(), 1);
    EXPECT_EQ(parts(q, 320).size(), 1);
    ASSERT_TRUE(parts(q, 310).at(0)->KomaImage);
}

TEST_F(ContainerDocumentTest, CellPicturesKeepTheirCellNumbers)
{
    WriteMlImageKomaH(2);
    WriteMlImageKomaV(2);
    MlImageCtlNew(base, 20, 20, handlers);
    ContactCtlNew(base, 20, 400, handlers);
    QList<layoutdoc::Picture> pictures;
    const QByteArray ini = WriteLayoutIni(saveInput(), &pictures);
    LoadedLayout doc;
    QString error;
    ASSERT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error)) << error.toStdString();
    doc.format = layoutdoc::FormatNone;

    // Each picture's number lies in its cell; older documents wrote none, and their pictures take it
    // from the cell they lie in.
    LoadedLayout older = doc;
    int written = 0;
    for (layoutkinds::IniSection& sec : older.ini.sections) {
        const QString* kind = sec.find(QStringLiteral("CtlNo"));
        if (!kind || (*kind != QLatin1String("151") && *kind != QLatin1String("251")))
            continue;
        if (sec.find(QStringLiteral("KomaNo")))
            ++written;
        // The key is stripped from every picture section, so the copy stands for a document
        // written without it.
        sec.values.removeIf([](const QPair<QString, QString>& v) { return v.first == QLatin1String("KomaNo"); });
    }
    // Four pictures come from the 2 x 2 frame (kind 151) and three from the contact sheet (kind
    // 251), so seven sections carry the key.
    EXPECT_EQ(written, 4 + 3);
    // Each build must give every picture the KomaNo of the cell it stands in, whether the key was
    // read or not.
    for (const LoadedLayout* d : {&doc, &older}) {
        SCOPED_TRACE(d == &doc ? "as written" : "without the key");
        std::unique_ptr<QWidget> root = build(*d);
        ASSERT_TRUE(root);
        int seen = 0;
        for (TImageWW* img : root->findChildren<TImageWW*>()) {
            if (img->CtlNo != 151 && img->CtlNo != 251)
                continue;
            // The direct parent must be a TMlKomaBaseWW; a null stops the test before the
            // comparison.
            const auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget());
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(img->KomaNo, cell->KomaNo) << img->CtlNo;
            ++seen;
        }
        EXPECT_EQ(seen, 4 + 3);
    }
}

TEST_F(ContainerDocumentTest, DamagedValuesAreKeptWithinTheirLimits)
{
    // A frame whose section asks for 99 columns, a picture width of 0 and an unknown film type.
    const QByteArray ini =
        "[Head]\r\nTextCode=UTF-8\r\nThumbCnt=0\r\n"
        "[CT000000001]\r\nCtlNo=100\r\nLeft=10\r\nTop=10\r\nWidth=50\r\nHeight=50\r\nImageHCnt=99\r\n"
        "ImageWidthMiri=0\r\nImageHeightMiri=nan\r\n"
        "[CT000000002]\r\nCtlNo=200\r\nLeft=10\r\nTop=100\r\nWidth=50\r\nHeight=30\r\nKomaCnt=1\r\n"
        "[CT000000003]\r\nCtlNo=210\r\nParent=CT000000002\r\nLeft=1\r\nTop=1\r\nWidth=10\r\nHeight=10\r\nAspect=0\r\n";
    // Built inline because the damaged values must produce reader messages, which build() treats
    // as failures.
    std::unique_ptr<QWidget> root;
    {
        LoadedLayout doc;
        QString error;
        ASSERT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error));
        PageBuildInput in;
        in.designSize = base->size();
        int counter = 0;
        QStringList messages;
        QString detail;
        ASSERT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &messages, &detail)) << detail.toStdString();
        EXPECT_FALSE(messages.isEmpty());
    }
    TMlImageWW* f = only<TMlImageWW>(root.get());
    ASSERT_TRUE(f);
    // The 99 columns are brought down to 20.
    EXPECT_EQ(f->ImageHCnt, 20);
    EXPECT_GT(f->ImageWidthMiri, 0);
    // A zero width and a NaN height must still leave a finite, positive ratio.
    EXPECT_TRUE(std::isfinite(f->ImageRatio));
    EXPECT_GT(f->ImageRatio, 0);
    TContactWW* s = only<TContactWW>(root.get());
    ASSERT_TRUE(s);
    ASSERT_EQ(contactCellsOf(s).size(), 1u);
    EXPECT_EQ(contactCellsOf(s)[0]->Aspect, 10);  // the old code 0 reads as 10
}

TEST_F(ContainerDocumentTest, FixtureDocumentsOfEachKindOpen)
{
    const QString folder = testenv::fixturesDir() + QStringLiteral("/containers");
    struct Case {
        const char* file;
        int kind;
    } cases[] = {{"mlimage.cp2", 100}, {"contact.cp2", 200}, {"photo.cp2", 300}};
    // When VELMORA_WRITE_FIXTURES is set, each fixture is rewritten from a base cleared and then
    // given only its own container; the reading loop runs the same way in any case.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_FIXTURES")) {
        QDir().mkpath(folder);
        for (const Case& c : cases) {
            DeletePageElements(base);
            if (c.kind == 100)
                mlImageFrame();
            else if (c.kind == 200)
                contactSheet();
            else
                photoFrame();
            // Whole-document bytes from BuildLayoutDocument, the form LoadLayoutFile reads.
            const QByteArray bytes = BuildLayoutDocument(saveInput());
            QFile out(folder + QLatin1Char('/') + QLatin1String(c.file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        ASSERT_TRUE(QFile::exists(path));
        // Each fixture must stay below 64 KiB.
        EXPECT_LT(QFileInfo(path).size(), 64 * 1024);
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutFile(path, &doc, &detail), LoadError::None) << detail.toStdString();
        std::unique_ptr<QWidget> root = build(doc);
        ASSERT_TRUE(root);
        int found = 0;
        // Only the root's direct children are counted, so the container counts once and its cells
        // and pictures do not.
        for (QObject* o : root->children())
            if (ctlNoOf(o) == c.kind)
                ++found;
        EXPECT_EQ(found, 1);
    }
}

TEST(ContainerDocumentPrint, AFixturePrintsThroughLayoutdump)
{
    const QString tool = QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The test is skipped when the tool was not built or pdftoppm is not on the path.
    if (!QFile::exists(tool) || pdftoppm.isEmpty())
        GTEST_SKIP() << "layoutdump or pdftoppm is not there";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QProcess p;
    p.start(tool, {testenv::fixturesDir() + QStringLiteral("/containers/mlimage.cp2"), QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QProcess r;
    r.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                       dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(r.waitForFinished(60000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // The cells' colour (0x3366CC as stored: red 0xCC, green 0x66, blue 0x33) and the black lattice.
    int cell = 0, lattice = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as cell colour when every channel is within 11 of the target. It
            // counts as lattice when every channel is below 40.
            if (std::abs(c.red() - 0xCC) < 12 && std::abs(c.green() - 0x66) < 12 && std::abs(c.blue() - 0x33) < 12)
                ++cell;
            else if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
                ++lattice;
        }
    EXPECT_GT(cell, 1000);
    EXPECT_GT(lattice, 100);
}

TEST_F(ContainerDocumentTest, APictureMarkedWithAShadowGetsItBackOnThePage)
{
    // Makes a free picture of kind 1 with a saved-style name and the shadow mark. CtlMiriUpdate is
    // called at the same 96 ppi that saveInput passes.
    auto* img = element<TImageWW>(base, 1, QRect(40, 40, 200, 100), "CT000000050");
    img->Shadow = true;
    CtlMiriUpdate(img, 96);
    QList<layoutdoc::Picture> pictures;
    const QByteArray ini = WriteLayoutIni(saveInput(), &pictures);
    // The base is emptied so that, after SwapInPage, only elements from the document stand on it.
    DeletePageElements(base);
    std::unique_ptr<QWidget> root = readBack(ini);
    ASSERT_TRUE(root);
    SwapInPage(root.get(), base, 0);
    // The free picture now stands in a photo frame, which carries the shadow.
    TPhoto* back = nullptr;
    // Keeps the last photo frame whose Shadow is set; its ShadowCtl must exist.
    for (TPhoto* p : base->findChildren<TPhoto*>())
        if (p->Shadow)
            back = p;
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->ShadowCtl);
}

namespace {

// The page as layoutdump prints it.
class PrintedPageTest : public ContainerDocumentTest {
protected:
    // The page printed by layoutdump into a PDF and rasterised at dpi; a null image when the tools
    // are missing.
    QImage printed(const QString& folder, int dpi = 150)
    {
        const QString tool = QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump");
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (!QFile::exists(tool) || pdftoppm.isEmpty())
            return QImage();
        // The current design base is written as a whole document into the folder, so the print
        // shows exactly the page the test built.
        const QString doc = folder + QStringLiteral("/page.cp2");
        QFile out(doc);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(BuildLayoutDocument(saveInput()));
        out.close();
        const QString pdf = folder + QStringLiteral("/page.pdf");
        QProcess p;
        p.start(tool, {doc, QStringLiteral("--pdf"), pdf});
        // EXPECT is used because a function returning a value cannot use ASSERT. A failed run is
        // reported, and the caller still receives whatever image loads.
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QProcess r;
        r.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                           pdf, folder + QStringLiteral("/page")});
        EXPECT_TRUE(r.waitForFinished(60000));
        return QImage(folder + QStringLiteral("/page.png"));
    }
    // Counts pixels within 39 of want in every channel. For example, (30, 220, 30) counts for (0,
    // 255, 0), because 30, 35 and 30 are all under 40.
    static int pixelsNear(const QImage& page, QColor want)
    {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                    std::abs(c.blue() - want.blue()) < 40)
                    ++n;
            }
        return n;
    }
};

// A frame of 3 x 2 cells whose first two cells are merged keeping the lattice (one vertical piece).
class LatticePieceTest : public PrintedPageTest {
protected:
    TMlImageWW* keptLatticeFrame()
    {
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        WriteMlImageKomaH(3);
        WriteMlImageKomaV(2);
        TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
        CtlSelect(f);
        // Neither the cell border colour nor the cell colour lies within pixelsNear's tolerance of
        // green, black or magenta, so cells and their borders add nothing to those counts.
        MlImageKomaWakuColorSet(base, TColor(0xFF0000));
        MlImageKomaColorSet(base, TColor(0xFFFFFF));
        select(f, {0, 1});
        EXPECT_TRUE(KomaRenketu2(f, 96));
        // The KomaRenketu2 merge of the first two cells must leave exactly one kind-141 piece.
        EXPECT_EQ(parts(f, 141).size(), 1);
        CtlsDeselectAll(base);
        // The frame is left selected so that the MlImage*Set calls made on the base afterwards
        // reach it.
        CtlSelect(f);
        return f;
    }
    // Counts kinds 141 and 142 together, so a check for zero also catches a leftover of either
    // kind.
    static int pieceCount(QWidget* root) { return static_cast<int>(parts(root, 141).size() + parts(root, 142).size()); }
};

} // namespace

TEST_F(LatticePieceTest, ANewCellCountDissolvesTheMergesAndFreesTheirLatticePieces)
{
    struct Case {
        const char* what;
        int columns, rows;
    } cases[] = {{"more cells", 4, 0}, {"fewer cells", 2, 0}, {"another shape", 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePageElements(base);
        TMlImageWW* f = keptLatticeFrame();
        // Once the count changes, no piece may remain, and every cell must be visible with RenNo2
        // 0 and LTControl false.
        MlImageCountSet(base, c.columns, c.rows);
        EXPECT_EQ(pieceCount(f), 0);
        for (TMlKomaBaseWW* cell : parts(f, 130)) {
            EXPECT_FALSE(cell->isHidden()) << cell->KomaNo;
            EXPECT_EQ(cell->RenNo2, 0);
            EXPECT_FALSE(cell->LTControl);
        }
        // Nothing of the merge is saved either.
        QList<layoutdoc::Picture> pictures;
        // The page is written and read back in one step. The copy must hold no piece and the same
        // number of cells as the frame on screen.
        std::unique_ptr<QWidget> root = readBack(WriteLayoutIni(saveInput(), &pictures));
        ASSERT_TRUE(root);
        EXPECT_EQ(pieceCount(root.get()), 0);
        EXPECT_EQ(parts(root.get(), 130).size(), parts(f, 130).size());
    }
}

TEST_F(LatticePieceTest, TheLatticeColourRecoloursTheKeptLatticePiecesOnScreenAndInTheDocument)
{
    TMlImageWW* f = keptLatticeFrame();
    MlImageKousiColorSet(base, TColor(0x00FF00));
    // The lattice colour is stored as the frame's Color, and the kept piece takes the same value
    // at once.
    EXPECT_EQ(f->Color.value, 0x00FF00u);
    ASSERT_EQ(parts(f, 141).size(), 1);
    EXPECT_EQ(parts(f, 141).at(0)->Color.value, 0x00FF00u);
    QList<layoutdoc::Picture> pictures;
    std::unique_ptr<QWidget> root = readBack(WriteLayoutIni(saveInput(), &pictures));
    ASSERT_TRUE(root);
    const auto back = parts(root.get(), 141);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.at(0)->Color.value, 0x00FF00u);
}

TEST_F(LatticePieceTest, APieceWithoutItsMergeIsDroppedAtOnceWhenRead)
{
    TMlImageWW* f = keptLatticeFrame();
    parts(f, 141).at(0)->RenNo2 = 77;  // a group no cell belongs to
    QList<layoutdoc::Picture> pictures;
    // The reader drops a piece whose RenNo2 matches no merge group. The count is taken right after
    // readBack, with no events processed, so a piece only scheduled for deletion would still be
    // found.
    std::unique_ptr<QWidget> root = readBack(WriteLayoutIni(saveInput(), &pictures));
    ASSERT_TRUE(root);
    // Gone without an event loop turning.
    EXPECT_EQ(pieceCount(root.get()), 0);
}

// The printed page shows the lattice pieces as the page has them: in the lattice's new colour, and
// not at all when the reader dropped them.
TEST_F(LatticePieceTest, PrintedPiecesFollowTheLatticeColourAndTheReader)
{
    struct Case {
        const char* what;
        bool orphan;
    } cases[] = {{"recoloured lattice", false}, {"piece without its merge", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty base and a fresh frame, so the two cases do not see each
        // other's pieces.
        DeletePageElements(base);
        TMlImageWW* f = keptLatticeFrame();
        // The lattice was black when the merge was made; it becomes green.
        MlImageKousiColorSet(base, TColor(0x00FF00));
        TMlKomaBaseWW* piece = parts(f, 141).at(0);
        if (c.orphan) {
            // A piece whose merge is gone, in a colour of its own that nothing else on the page has.
            piece->RenNo2 = 77;
            piece->Color = TColor(0xFF00FF);
        }
        QTemporaryDir dir;
        // Printed at the default 150 dpi; a null image means the tools are missing.
        const QImage page = printed(dir.path());
        if (page.isNull())
            GTEST_SKIP() << "layoutdump or pdftoppm is not there";
        // More than 100 green pixels must show. Fewer than 20 near black and near magenta means
        // neither the lattice's old colour nor the dropped piece's own colour reaches the print.
        EXPECT_GT(pixelsNear(page, QColor(0, 255, 0)), 100);
        EXPECT_LT(pixelsNear(page, QColor(0, 0, 0)), 20);
        EXPECT_LT(pixelsNear(page, QColor(255, 0, 255)), 20);
    }
}

TEST_F(ContainerDocumentTest, ElementsInsideContainersKeepTheirCellNumbers)
{
    WriteMlImageKomaH(2);
    WriteMlImageKomaV(2);
    WriteMlImageTitle(false);
    WriteMlImageCaption(false);
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    TContactWW* s = ContactCtlNew(base, 20, 400, handlers);
    TPhoto* ph = PhotoCtlNew(base, 400, 400, handlers);
    // One cell is found in each container by CtlNo and number (131 and 3 in the frame, 210 and 2
    // in the sheet), and the photo frame's first kind-310 part is taken.
    auto* mlCell = qobject_cast<QWidget*>(FindMlImageCtl(f, 131, 3));
    auto* contactCell = qobject_cast<QWidget*>(FindContactCtl(s, 210, 2));
    QWidget* photoCell = parts(ph, 310).value(0);
    ASSERT_TRUE(mlCell && contactCell && photoCell);
    // One element of each windowless kind and a panel in a cell of each container.
    QHash<QString, int> made;  // name -> cell number it must keep
    for (QWidget* cell : {mlCell, contactCell, photoCell}) {
        // The cell's own KomaNo is the number that every element placed in it must keep after
        // reading.
        const int no = designProps(cell)->KomaNo;
        made.insert(PanelCtlNew(cell, 2, 2, handlers)->objectName(), no);
        made.insert(LineCtlNew(cell, 2, 4, handlers, 1, nullptr)->objectName(), no);
        made.insert(CalendarCtlNew(cell, 2, 6, handlers)->objectName(), no);
        TImageNW* box = CalendarCtlNew(cell, 4, 8, handlers);
        box->CBoxType = 1;
        // With CBoxType 1, the CtlNo is raised by 4, so each cell holds four kinds: panel, line,
        // calendar and this box.
        box->CtlNo += 4;
        made.insert(box->objectName(), no);
    }
    QList<layoutdoc::Picture> pictures;
    std::unique_ptr<QWidget> root = readBack(WriteLayoutIni(saveInput(), &pictures));
    ASSERT_TRUE(root);
    QSet<int> kinds;
    int seen = 0;
    // Descends through designChildren, recursing only into widgets, and checks every element whose
    // name was recorded. Names must be unique, or made would hold fewer entries than elements.
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* c : designChildren(parent)) {
            if (made.contains(c->objectName())) {
                const int kind = ctlNoOf(c);
                kinds.insert(kind);
                EXPECT_EQ(designProps(c)->KomaNo, made.value(c->objectName())) << "kind " << kind;
                ++seen;
            }
            if (c->isWidgetType())
                walk(c);
        }
    };
    walk(root.get());
    // seen must equal made.size(), so that no element was lost, and all twelve listed kinds, four
    // for each container, must have been found.
    EXPECT_EQ(seen, made.size());
    for (int kind : {153, 154, 156, 157, 253, 254, 256, 257, 353, 354, 356, 357})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
}

// The progress bar is advanced for the containers and labels as well as for the pictures, both
// while a page is written and while it is read.
TEST_F(ContainerDocumentTest, WritingAndReadingAdvanceForContainersLabelsAndPictures)
{
    WriteMlImageKomaH(2);
    WriteMlImageKomaV(1);
    WriteMlImageTitle(false);
    WriteMlImageCaption(false);
    WritePhotoCaption(false);
    // Expected advances per case. The frame case expects 1 + 2 * 2 = 5 when writing (one for the
    // frame and two for each of its two cell pictures) and 1 when reading. The photo frame expects
    // 1 + 2 = 3 and 1 in the same way.
    struct Case {
        const char* what;
        std::function<void()> make;
        int written, read;  // advances
    } cases[] = {
        {"a text label", [&] {
             int x = 10, y = 10;
             LabelCtlNew(base, x, y, handlers, 0, 255, false);
         }, 1, 1},
        {"a panel and a line", [&] {
             PanelCtlNew(base, 10, 10, handlers);
             LineCtlNew(base, 10, 300, handlers, 1, nullptr);
         }, 0, 0},
        // The frame and its two cell pictures (without photos: read without an embedded image).
        {"a multi-image frame", [&] { MlImageCtlNew(base, 20, 20, handlers); }, 1 + 2 * 2, 1},
        {"a photo frame", [&] { PhotoCtlNew(base, 20, 20, handlers); }, 1 + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePageElements(base);
        c.make();
        LayoutSaveInput in = saveInput();
        int written = 0;
        // Progress reports step sizes, which are summed here, so only the total advance is
        // checked, not how it was split.
        in.progress = [&](int n) { written += n; };
        QList<layoutdoc::Picture> pictures;
        const QByteArray ini = WriteLayoutIni(in, &pictures);
        EXPECT_EQ(written, c.written);
        LoadedLayout doc;
        QString error;
        ASSERT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error));
        doc.format = layoutdoc::FormatNone;
        PageBuildInput bin;
        bin.designSize = base->size();
        bin.paperOffset = base->pos();
        int read = 0;
        bin.progress = [&](int n) { read += n; };
        std::unique_ptr<QWidget> root;
        int counter = 0;
        QStringList messages;
        QString detail;
        ASSERT_TRUE(BuildLayoutPage(doc, bin, &root, &counter, &messages, &detail));
        EXPECT_EQ(read, c.read);
    }
}

// A contact sheet's markings on the printed page, in a face that is not installed (its fallback
// stands in), never reach into the perforation rows: no row that shows a perforation hole shows
// any of the red markings.
TEST_F(PrintedPageTest, ContactMarkingsPrintClearOfThePerforations)
{
    // The stored face name is written back on both ways out of the test, because the setting
    // outlives the test.
    const QString setting = ReadContactFontName();
    WriteContactFontName(QStringLiteral("Velmora Missing Face"));
    // Two film heights are given as HeightMiri: GetMinImageMiri() / 0.7 and 12.
    for (double film : {GetMinImageMiri() / 0.7, 12.0}) {
        SCOPED_TRACE(film);
        DeletePageElements(base);
        TContactWW* s = ContactCtlNew(base, 20, 20, handlers);
        CtlSelect(s);
        // Film, borders and cells are black, and the text colour 0x0000FF shows as red on the page
        // (red is the low byte as stored), so red pixels can only come from the markings.
        ContactBaseColorSet(base, TColor(0x000000));
        ContactWakuColorSet(base, TColor(0x000000));
        ContactKomaColorSet(base, TColor(0x000000));
        ContactFontColorSet(base, TColor(0x0000FF));
        ContactFilmNameSet(base, QStringLiteral("Fgjpqy"));
        ContactInjiModeSet(base, 3);
        // HeightMiri is set directly, and LayoutContact then lays out the sheet again at 96 ppi.
        s->HeightMiri = film;
        LayoutContact(s, 96, true);
        CtlsDeselectAll(base);
        QTemporaryDir dir;
        const QImage printedPage = printed(dir.path(), 400);
        if (printedPage.isNull()) {
            WriteContactFontName(setting);
            GTEST_SKIP() << "layoutdump or pdftoppm is not there";
        }
        const QImage page = printedPage.convertToFormat(QImage::Format_RGB32);
        auto row = [&](int y) { return reinterpret_cast<const QRgb*>(page.constScanLine(y)); };
        // The film: the box of its black pixels.
        int left = page.width(), right = -1, top = page.height(), bottom = -1;
        // The film's box is the bounding box of every pixel below 30 in all channels.
        for (int y = 0; y < page.height(); ++y) {
            const QRgb* line = row(y);
            for (int x = 0; x < page.width(); ++x)
                if (qRed(line[x]) < 30 && qGreen(line[x]) < 30 && qBlue(line[x]) < 30) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        // The box must exceed 6 pixels each way so that the 3-pixel insets leave something to
        // scan. For example, left 100 and right 300 scan x from 103 to 297.
        ASSERT_LT(left + 6, right);
        ASSERT_LT(top + 6, bottom);
        int holeRows = 0, marks = 0, marksInHoleRows = 0;
        for (int y = top + 3; y <= bottom - 3; ++y) {
            const QRgb* line = row(y);
            bool hole = false;
            int red = 0;
            for (int x = left + 3; x <= right - 3; ++x) {
                const QRgb c = line[x];
                // A row holds a hole when any pixel is above 200 in every channel. A pixel is a
                // marking when its red exceeds the larger of green and blue by more than 60.
                hole |= qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
                red += qRed(c) - std::max(qGreen(c), qBlue(c)) > 60 ? 1 : 0;
            }
            holeRows += hole ? 1 : 0;
            marks += red;
            marksInHoleRows += hole ? red : 0;
        }
        EXPECT_GT(holeRows, 0);
        EXPECT_GT(marks, 0);
        // Holes and markings must both appear, but no row may hold both.
        EXPECT_EQ(marksInHoleRows, 0);
    }
    // The face name stored before the test is put back.
    WriteContactFontName(setting);
}
