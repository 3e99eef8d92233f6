// The containers in layout documents: a page written by the program's own writer and read back, and
// one small document per container kind kept as a fixture (rewritten when VELMORA_WRITE_FIXTURES is
// set in the environment).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "designarea_fixture.h"
#include "layout/containerops.h"
#include "layout/layoutio.h"
#include "layout/moveresize.h"
#include "testenv.h"

namespace {

// Fixture for the container tests, built on DesignAreaTest: it makes a multi-image frame, a
// contact sheet and a photo frame on the design base, and builds written pages into a fresh root
// widget whose elements are compared with the originals.
class ContainerDocumentTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        // DesignAreaTest::SetUp must run first, because it builds the design area. The writes that
        // follow store fixed values for the settings that the container constructors and setters
        // read, so the containers made in each test do not depend on values stored by earlier
        // runs.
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

    // Writer input for the design base at 100 % and 96 ppi. paperOffset is the base's position
    // inside the paper, which is (6, 5) in this fixture, and the preview is a plain 32 x 24 white
    // image.
    LayoutSaveInput saveInput() const
    {
        LayoutSaveInput in;
        in.designCtl = base;
        in.paperOffset = base->pos();
        in.screenPpi = 96;
        in.zoom = 100;
        in.programFolder = QDir::tempPath();
        QImage preview(32, 24, QImage::Format_RGB32);
        preview.fill(Qt::white);
        in.preview = preview;
        return in;
    }

    // Reads back the bare ini text that WriteLayoutIni produces. The text is parsed on its own and
    // marked FormatNone, since it is not a whole document from BuildLayoutDocument, and it is then
    // built like a loaded file.
    std::unique_ptr<QWidget> readBack(const QByteArray& ini)
    {
        LoadedLayout doc;
        QString error;
        EXPECT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error)) << error.toStdString();
        doc.format = layoutdoc::FormatNone;
        return build(doc);
    }

    // Builds the page with the same design size and paper offset the writer used. Any reader
    // message fails the test, so this helper suits only documents that are meant to read without
    // complaint.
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

    // Returns the descendants of c at any depth with the given CtlNo, sorted by KomaNo. After
    // sorting, index i names the same cell in an original frame and in its read-back copy.
    static QList<TMlKomaBaseWW*> parts(QWidget* c, int kind)
    {
        QList<TMlKomaBaseWW*> out;
        for (TMlKomaBaseWW* b : c->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind)
                out << b;
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
        return out;
    }

    // Leaves exactly the cells of f at the given positions selected, counting positions in KomaNo
    // order among kind 130, and the merge calls act on that selection. The positions must exist in
    // the frame.
    void select(TMlImageWW* f, std::initializer_list<int> numbers)
    {
        CtlsDeselectAll(base);
        for (int n : numbers)
            CtlSelect(parts(f, 130).at(n));
    }

    // Builds a 3 x 2 frame with caption, title and a cell colour. Cells 0 and 1 are merged by
    // KomaRenketu and cells 4 and 5 by KomaRenketu2, so the read-back test expects two merges and
    // one lattice piece anchored to cell 4.
    TMlImageWW* mlImageFrame()
    {
        // The grid size is read from the settings when the frame is made, so it must be stored
        // before MlImageCtlNew.
        WriteMlImageKomaH(3);
        WriteMlImageKomaV(2);
        TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
        // The setters below are given only the design base, so the frame is selected to let them
        // reach it. It is deselected at the end so that later selections start empty.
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

    // Builds a contact sheet of three cells, the count stored in SetUp. Its second cell gets film
    // type 12, and the sheet gets a film name and a starting number of 7; all of these are checked
    // after reading back.
    TContactWW* contactSheet()
    {
        TContactWW* s = ContactCtlNew(base, 20, 400, handlers);
        ContactKomaFilmTypeSet(s, contactCellsOf(s)[1], 12);
        s->FilmName = QStringLiteral("FILM 400");
        s->StartKomaNo = 7;
        return s;
    }

    // Builds a photo frame with caption position 2 and a border colour, both set through the
    // selection. Its caption flag comes from WritePhotoCaption(true) in SetUp.
    TPhoto* photoFrame()
    {
        TPhoto* p = PhotoCtlNew(base, 400, 400, handlers);
        CtlSelect(p);
        PhotoCaptionIchiSet(base, 2);
        PhotoFuchiColorSet(base, TColor(0x00FF00));
        CtlsDeselectAll(base);
        return p;
    }

    // Default handlers passed to every constructor here; no test in this file assigns any of them.
    ElementHandlers handlers;
};

// Returns the single T below root. A count other than one is reported, and null is returned when
// there is none, so the caller's ASSERT_TRUE stops the test before any dereference.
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
    // The picture list is filled but not used further; readBack works from the ini text alone.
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
    // Both lists are sorted by KomaNo, so a[i] and b[i] are the same cell before and after. All
    // six cells of the 3 x 2 grid must come back, merged ones included, and their hidden state is
    // compared rather than assumed.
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
        // The picture sits one widget below its cell, so the cell is its grandparent, not its
        // parent.
        EXPECT_EQ(b[i]->KomaImage->parentWidget()->parentWidget(), b[i]);
    }
    EXPECT_EQ(parts(g, 120).size(), 6);
    EXPECT_EQ(parts(g, 110).size(), 1);
    const auto pieces = parts(g, 141);
    ASSERT_EQ(pieces.size(), 1);
    // The piece left by the KomaRenketu2 merge must point at the read-back cell 4, not at the
    // original frame's cell.
    EXPECT_EQ(pieces[0]->LeftTopKoma.data(), b[4]);
    EXPECT_EQ(pieces[0]->geometry(), parts(f, 141).at(0)->geometry());

    // Contact sheet.
    TContactWW* t = only<TContactWW>(root.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FilmName, QStringLiteral("FILM 400"));
    EXPECT_EQ(t->StartKomaNo, 7);
    // The count of 3 comes from WriteContactKomaCount(3) in SetUp.
    EXPECT_EQ(t->KomaCnt, 3);
    EXPECT_EQ(t->size(), s->size());
    const auto tc = contactCellsOf(t);
    ASSERT_EQ(tc.size(), 3u);
    // Film type 12 was given to the second cell only.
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
        // Every KomaNo entry is removed from these sections, so the copy reads like a document
        // written without the key.
        sec.values.removeIf([](const QPair<QString, QString>& v) { return v.first == QLatin1String("KomaNo"); });
    }
    // The 2 x 2 frame has four cell pictures (kind 151) and the contact sheet has three (kind 251,
    // from the three cells stored in SetUp), so 4 + 3 sections must carry KomaNo as written.
    EXPECT_EQ(written, 4 + 3);
    // Both the document as written and the stripped copy must give each picture the KomaNo of the
    // cell widget it is built into.
    for (const LoadedLayout* d : {&doc, &older}) {
        SCOPED_TRACE(d == &doc ? "as written" : "without the key");
        std::unique_ptr<QWidget> root = build(*d);
        ASSERT_TRUE(root);
        int seen = 0;
        for (TImageWW* img : root->findChildren<TImageWW*>()) {
            if (img->CtlNo != 151 && img->CtlNo != 251)
                continue;
            // The picture's direct parent must be a TMlKomaBaseWW; a null here stops the test
            // before the comparison.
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
    // The page is built here instead of through build(), because these damaged values are expected
    // to produce reader messages, which build() would count as failures.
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
    // The 99 columns asked for come back as 20.
    EXPECT_EQ(f->ImageHCnt, 20);
    EXPECT_GT(f->ImageWidthMiri, 0);
    // ImageWidthMiri=0 and ImageHeightMiri=nan must not leave a zero, infinite or NaN ratio
    // behind.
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
    // When VELMORA_WRITE_FIXTURES is set, each fixture is rewritten from a page that holds only
    // its own container, because DeletePageElements clears the base first. The files are then read
    // exactly as in any other run.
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
            // BuildLayoutDocument gives a whole document, which LoadLayoutFile reads below, unlike
            // the bare ini text of WriteLayoutIni.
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
        // Fixtures must stay under 64 KiB.
        EXPECT_LT(QFileInfo(path).size(), 64 * 1024);
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutFile(path, &doc, &detail), LoadError::None) << detail.toStdString();
        std::unique_ptr<QWidget> root = build(doc);
        ASSERT_TRUE(root);
        int found = 0;
        // Only the direct children of the root are counted, so the container is found once and its
        // inner parts are not counted.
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
    // The test is skipped, not failed, when the tool was not built or pdftoppm cannot be found on
    // the path.
    if (!QFile::exists(tool) || pdftoppm.isEmpty())
        GTEST_SKIP() << "layoutdump or pdftoppm is not there";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QProcess p;
    p.start(tool, {testenv::fixturesDir() + QStringLiteral("/containers/mlimage.cp2"), QStringLiteral("--pdf"), pdf});
    // The tool gets two minutes to print, and pdftoppm gets one minute to rasterise at 72 dpi.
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
            // A pixel counts as cell colour when each channel is within 11 of the target. It
            // counts as lattice when every channel is below 40. More than 1000 and 100 of them are
            // expected.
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
    // Makes a free picture of kind 1 with the shadow mark. CtlMiriUpdate is called at the same 96
    // ppi that saveInput gives the writer.
    auto* img = element<TImageWW>(base, 1, QRect(40, 40, 200, 100), "CT000000050");
    img->Shadow = true;
    CtlMiriUpdate(img, 96);
    QList<layoutdoc::Picture> pictures;
    const QByteArray ini = WriteLayoutIni(saveInput(), &pictures);
    // The base is cleared so that, after SwapInPage, only read-back elements stand on it.
    DeletePageElements(base);
    std::unique_ptr<QWidget> root = readBack(ini);
    ASSERT_TRUE(root);
    SwapInPage(root.get(), base, 0);
    // The free picture now stands in a photo frame, which carries the shadow.
    TPhoto* back = nullptr;
    // The last photo frame with Shadow set is kept, and ShadowCtl must exist for it.
    for (TPhoto* p : base->findChildren<TPhoto*>())
        if (p->Shadow)
            back = p;
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->ShadowCtl);
}
