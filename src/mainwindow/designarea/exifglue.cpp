// The glue between the Exif panel, the lens list and the page: which picture the panel shows, how
// edits in the panel go back into the picture's own Exif record, the lens name, the Exif-label tools
// of the tool bar, and the Exif labels made by dragging the Exif tool or the panel's title.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "common/messages.h"
#include "common/settings.h"
#include "design/labelcontrol.h"
#include "exif/exifdatetime.h"
#include "exif/exifgetters.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/containers/exifdropplace.h"
#include "layout/pictures/exiflabels.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/designarea/exifglue.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

bool in(int k, std::initializer_list<int> ks) { return std::find(ks.begin(), ks.end(), k) != ks.end(); }

bool isDown(const TFrmVelmora& w, const char* name)
{
    auto* b = w.comp<QToolButton>(QLatin1String(name));
    return b && b->isChecked();
}

int mmToPixels(int mm) { return int(vcl::roundHalfEven(mm * DesignDpi() / 25.4)); }

// The family of kinds of a container: a photo frame's 300-399, a sheet's 200-299, a frame's 100-199.
bool inFamily(int containerKind, int k) { return k >= containerKind && k < containerKind + 100; }

} // namespace

void TFrmVelmora::SaveExif()
{
    TFrmExifDisplay* panel = FrmExifDisplay1;
    if (!panel)
        return;
    auto* picture = qobject_cast<TImageWW*>(panel->TargetControl.data());
    if (!picture || picture->hImage == 0 || !panel->ExifDataIsChange())
        return;
    panel->SaveToExifData();
    picture->ImageExif = ExifData;
    ExifLabelsRefresh(DesignCtl, picture);
    DesignChanged();
}

int TFrmVelmora::DragDropExif(QObject* target, int mode, QPoint at)
{
    TFrmExifDisplay* panel = FrmExifDisplay1;
    QWidget* parent = qobject_cast<QWidget*>(target);
    if (!panel || !parent)
        return 0;
    QObject* startCurrent = ds().CurrentCtl;
    const int startKind = ctlNoOf(startCurrent);
    SaveExif();
    // Items: the current row (the panel's title dragged) or every checked row (the tool).
    QStringList keys;
    if (mode == 1) {
        const QString k = panel->rowKey(panel->SGrdExif->currentRow());
        if (!k.isEmpty())
            keys << k;
    } else {
        keys = panel->GetExifKoumokuList_Form_StringGrid();
    }
    if (!Exif_CheckD_D(target)) {
        ui().beep();
        return 0;
    }
    if (keys.isEmpty())
        return 0;
    int shownTitleW = mmToPixels(ds().ExifTitleWidthMm), shownValueW = mmToPixels(ds().ExifValueWidthMm);
    const bool autoWidth = isDown(*this, "SBtnWidthAut");
    if (autoWidth) {
        QStringList titles, values;
        for (int r = 0; r < TFrmExifDisplay::kRows; ++r)
            if (mode == 1 || panel->SelButtons[r]->isChecked()) {
                titles << panel->titleCell(r);
                values << panel->valueCell(r);
            }
        ExifLabelAutoSizeFrom(titles, values, &shownTitleW, &shownValueW);
        ds().CurrentCtl = startCurrent;
    }
    ExifLabelStyle st = ExifLabelStyle::fromSettings();
    st.titleOn = isDown(*this, "SBtnExifTitle");
    st.underline = isDown(*this, "SBtnExifULine");
    st.oneLine = isDown(*this, "SBtnExif1Gyou");
    // The elements to label: every selected container and picture, in tree order, each once.
    QStringList names;
    PictureHolderNamesCollect(DesignCtl, &names);
    QList<QObject*> elements;
    for (const QString& n : names)
        if (QObject* o = CtlFindByName(DesignCtl, n))
            elements << o;
    if (elements.isEmpty() && startCurrent)
        elements << startCurrent;
    const ElementHandlers h = designElementHandlers();
    int made = 0;
    QStringList cutItems;
    QList<TLabelNW*> labels;
    auto create = [&](QWidget* p, const TImageWW* pic, QPoint at) {
        if (!p || !pic)
            return;
        // Measured titles hold the titles of the photo the panel shows and this picture's own; each
        // measured value holds its own text.
        int titleW = shownTitleW, valueW = shownValueW;
        if (autoWidth && !st.oneLine) {
            QStringList titles;
            for (const QString& key : keys)
                titles << exifLabelTitle(pic->ImageExif, pic->ImageExifTitle, key, panel->MakerName);
            int ownTitleW = 0;
            ExifLabelAutoSizeFrom(titles, {}, &ownTitleW, nullptr);
            titleW = std::max(titleW, ownTitleW);
        }
        if (st.oneLine) {
            const int fixed = st.titleOn ? titleW + valueW : valueW;
            if (TLabelNW* l = ExifLabelCreate_KoumokuList_Gyou(p, st, keys, pic, panel->MakerName, autoWidth, fixed, at, h,
                                                               &cutItems)) {
                labels << l;
                ++made;
            }
        } else {
            made += ExifLabelCreate_KoumokuList(p, st, keys, pic, panel->MakerName, valueW, titleW, at, h, &labels,
                                                autoWidth, &cutItems);
        }
    };
    ExifDropRun run(parent, at, startCurrent);
    for (QObject* e : elements)
        run.label(e, create);
    // A label that the whole pixels of this zoom put a pixel or two out of what its element shows
    // stands inside it, as the page read back puts it, and its millimetres say so.
    for (TLabelNW* l : labels)
        if (const QRect held = exifLabelBoxHeld(l, l->geometry()); held != l->geometry()) {
            ctlSetBounds(l, held);
            l->OldRect = TRectI::of(held);
            CtlMiriUpdate(l, DesignDpi());
        }
    ds().MultiSelectFlag = made >= 2;
    if (made == 0)
        return 0;
    // A container labelled from outside stays the current element; else the new labels are the
    // selection, the last one current.
    if (in(startKind, {100, 200, 300}) && !inFamily(startKind, ctlNoOf(target))) {
        ds().CurrentCtl = startCurrent;
        CtlSelect(startCurrent);
    } else {
        for (QObject* e : elements) {
            CtlDeselect(e);
            CtlFrameHide(e);
        }
        ds().CurrentCtl = labels.last();
        CtlSelect(labels.last());
        panel->GridClear(1);
        panel->TargetControl = nullptr;
    }
    SelectedCtlsRefresh(DesignCtl);
    CtlStatusShow(ds().CurrentCtl);
    // Items whose pairs run below what their cell shows are made all the same (a larger cell or
    // caption shows them); the user is told how many of the items ticked are cut, until the next
    // action.
    cutItems.removeDuplicates();
    ExifItemsCutTell(cutItems.size());
    return made;
}

void TFrmVelmora::ExifItemsCutTell(qsizetype items, bool endOtherwise)
{
    if (items > 0)
        showActionMessage(ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E140"))
                              .replace(QLatin1String("%1"), QString::number(items)));
    else if (endOtherwise)
        endActionMessage();
}

void TFrmVelmora::ExifBlocksKeptThrough(const std::function<void()>& change)
{
    ExifBlocksKeeper keeper(DesignCtl);
    if (change)
        change();
    ExifItemsCutTell(keeper.restore().size(), false);
}

void AttachExifGlue(TFrmVelmora& w)
{
    InstallExifLabelHooks();
    w.commandsReady({QStringLiteral("BBtnExif"), QStringLiteral("SBtnExifTitle"), QStringLiteral("SBtnExifULine"),
                     QStringLiteral("SBtnExif1Gyou"), QStringLiteral("SBtnWidthAut"), QStringLiteral("EdtTitleWidth"),
                     QStringLiteral("EdtExifWidth")});
    TFrmExifDisplay* panel = w.FrmExifDisplay1;
    TFram_LenDB* lens = w.Fram_LenDB1;
    QPointer<TFrmVelmora> wp(&w);
    if (panel) {
        // Typed values go into the shown picture's record; an empty cell's picture has none (its
        // values are dropped when the cell is left), so the value box takes no typing there.
        panel->targetTakesTyping = [](QObject* target) {
            auto* pic = qobject_cast<TImageWW*>(target);
            return pic && pic->hImage != 0;
        };
        panel->titleCopyHook = [panel] {
            if (auto* pic = qobject_cast<TImageWW*>(panel->TargetControl.data()))
                ExifTitles = pic->ImageExifTitle;
        };
        QObject::connect(panel->SGrdExif, &QTableWidget::currentCellChanged, &w, [panel](int row, int, int, int) {
            if (row < 0)
                return;
            panel->EditRow = row;
            panel->EdtExif->setText(panel->valueCell(row));
        });
        QObject::connect(panel->SGrdExif, &QTableWidget::cellClicked, &w, [wp](int, int) {
            if (wp)
                wp->PnlSetExifResize(0);
        });
        // The typed value goes into the row being edited; the layout is modified when the grid now
        // differs from the shown picture's record.
        QObject::connect(panel->EdtExif, &QLineEdit::textEdited, &w, [wp, panel](const QString& text) {
            panel->setValueCell(panel->EditRow, text);
            if (wp && panel->TargetControl && panel->ExifDataIsChange())
                wp->DesignChanged();
        });
        QObject::connect(panel, &TFrmExifDisplay::groupSwitched, &w,
                         [panel] { panel->EdtExif->setText(panel->valueCell(panel->EditRow)); });
        panel->beforeGroupSwitch = [wp] {
            if (wp)
                wp->SaveExif();
        };
        if (panel->LblExif)
            dropHooks().installDragSource(panel->LblExif);
    }
    if (lens && panel) {
        lens->PnlLenseOk->setEnabled(true);
        w.enableComponent(lens->PnlLenseOk);
        QObject::connect(lens->PnlLenseOk, &QPushButton::clicked, &w, [wp, panel, lens] {
            if (!wp)
                return;
            auto* pic = qobject_cast<TImageWW*>(panel->TargetControl.data());
            const QString name = lens->lensName(lens->SGridLensDB->currentRow());
            if (!pic || name.isEmpty()) {
                ui().beep();
            } else {
                LensNameLabelSet(wp->DesignCtl, name, pic->objectName());
                panel->SetLensName(name);
                wp->DesignChanged();
                if (panel->GetExifKoumokuPos(QStringLiteral("LZ_NM")) == panel->SGrdExif->currentRow())
                    panel->EdtExif->setText(name);
            }
            wp->PnlSetExifResize(0);
        });
    }
    // The settings dialog changed the date or time format: the panel's DATE and TIME rows and every
    // Exif label follow.
    w.exifFormatsChangedHandler = [wp, panel](bool dateChanged, bool timeChanged) {
        if (!wp)
            return;
        if (panel && panel->TargetControl && !ExifData.DATETIME.isEmpty()) {
            QString date, time;
            FormatExifDateTime(ExifData.DATETIME, &date, &time);
            const int dr = panel->GetExifKoumokuPos(QStringLiteral("DATE"));
            const int tr = panel->GetExifKoumokuPos(QStringLiteral("TIME"));
            if (dateChanged && dr != 999)
                panel->setShownValue(dr, date);
            if (timeChanged && tr != 999)
                panel->setShownValue(tr, time);
        }
        ExifLabelsRefreshAll(wp->DesignCtl);
    };
    // The Exif-label tools: options stored at each click, widths kept in the design state.
    auto store = [wp](const char* name, bool (*write)(bool)) {
        if (!wp)
            return;
        if (auto* b = wp->comp<QToolButton>(QLatin1String(name)))
            QObject::connect(b, &QToolButton::clicked, wp, [wp, name, write](bool down) {
                write(down);
                if (QLatin1String(name) == QLatin1String("SBtnExif1Gyou") && down) {
                    if (auto* a = wp->comp<QToolButton>(QStringLiteral("SBtnWidthAut")))
                        a->setChecked(true);
                    WriteExifWidthAuto(true);
                }
                wp->SetExif_Caption_Hint();
            });
    };
    store("SBtnExifTitle", &WriteExifTitleOn);
    store("SBtnExifULine", &WriteExifULine);
    store("SBtnExif1Gyou", &WriteExif1Gyou);
    store("SBtnWidthAut", &WriteExifWidthAuto);
    for (const char* n : {"EdtTitleWidth", "EdtExifWidth"}) {
        auto* sp = w.comp<QSpinBox>(QLatin1String(n));
        if (!sp)
            continue;
        sp->setRange(10, 500);
        w.enableComponent(sp);
        const bool title = QLatin1String(n) == QLatin1String("EdtTitleWidth");
        QObject::connect(sp, &QSpinBox::valueChanged, &w, [title](int v) {
            (title ? ds().ExifTitleWidthMm : ds().ExifValueWidthMm) = v;
        });
        QObject::connect(sp, &QSpinBox::editingFinished, &w, [sp] { sp->setValue(sp->value()); });
    }
    // The drops of the two Exif tools.
    dropHooks().exifAccepts = [](QObject* target) { return Exif_CheckD_D(target); };
    dropHooks().exifDrop = [wp](QObject* target, int mode, QPoint at) {
        if (!wp)
            return 0;
        const int k = ctlNoOf(ds().CurrentCtl);
        if (!in(k, {1, 151, 251, 351, 100, 200, 300})) {
            ui().beep();
            return 0;
        }
        if (k < 100 || k > 399)
            return 0;
        const int made = wp->DragDropExif(target, mode, at);
        if (made > 0)
            wp->DesignChanged();
        return made;
    };
}
