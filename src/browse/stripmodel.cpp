#include "browse/stripmodel.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "browse/filelisting.h"
#include "platform/vclmath.h"

QStringList StripModel::pictureFiles(const QString& folder)
{
    QStringList paths;
    if (folder.isEmpty())
        return paths;
    fileSystemFileLister()(folder, std::atomic<bool>(false), &paths);
    return pictureFilesOf(paths);
}

QStringList StripModel::pictureFilesOf(const QStringList& paths) { return filesOfKind(paths, PictureFiles); }

void StripModel::rebuild(const QString& folder) { setFiles(pictureFiles(folder)); }

void StripModel::setFiles(const QStringList& paths)
{
    cells.clear();
    RangeAnchor = -1;
    RangeFrom = RangeTo = 0;
    cells.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        StripCell c;
        c.FileName = paths[i];
        c.Tag = int(i) + 1;
        cells << c;
    }
    FileCount = int(cells.size());
}

void StripModel::appendFiles(const QStringList& paths)
{
    cells.reserve(cells.size() + paths.size());
    for (const QString& p : paths) {
        StripCell c;
        c.FileName = p;
        c.Tag = int(cells.size()) + 1;
        cells << c;
    }
    FileCount = int(cells.size());
}

void StripModel::flip(int index)
{
    if (index >= 0 && index < cells.size())
        cells[index].SelectFlg = !cells[index].SelectFlg;
}

StripDragCursor StripModel::mouseDown(int index, int button, bool ctrl, bool shift)
{
    if (index >= 0 && index < cells.size() && button == 0) {
        if (ctrl) {
            RangeAnchor = index;
            flip(index);
        } else if (shift) {
            if (RangeAnchor < 0) {
                RangeAnchor = index;
            } else {
                RangeFrom = cells[RangeAnchor].Tag;
                RangeTo = cells[index].Tag;
                RangeAnchor = index;
                betweenSelect();
            }
        } else if (cells[index].SelectFlg) {
            RangeAnchor = index;
        } else {
            unselectAll();
            RangeAnchor = index;
            flip(index);
        }
    }
    SelectedCount = selectCount();
    if (SelectedCount == 0)
        return StripDragCursor::Arrow;
    return SelectedCount == 1 ? StripDragCursor::Drag : StripDragCursor::MultiDrag;
}

void StripModel::betweenSelect()
{
    if (RangeFrom == RangeTo)
        return;
    if (RangeTo < RangeFrom)
        std::swap(RangeFrom, RangeTo);
    for (StripCell& c : cells)
        if (c.Tag >= RangeFrom && c.Tag <= RangeTo)
            c.SelectFlg = true;
}

void StripModel::selectAll()
{
    RangeFrom = RangeTo = 0;
    RangeAnchor = -1;
    SelectedCount = 0;
    for (StripCell& c : cells) {
        c.SelectFlg = true;
        ++SelectedCount;
    }
}

void StripModel::unselectAll()
{
    RangeFrom = RangeTo = 0;
    RangeAnchor = -1;
    for (StripCell& c : cells)
        c.SelectFlg = false;
    SelectedCount = 0;
}

int StripModel::selectCount() const
{
    return int(std::count_if(cells.begin(), cells.end(), [](const StripCell& c) { return c.SelectFlg; }));
}

int StripModel::firstSelected() const
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (cells[i].SelectFlg)
            return int(i);
    return -1;
}

QStringList StripModel::selectedFiles() const
{
    QStringList out;
    for (const StripCell& c : cells)
        if (c.SelectFlg && !c.FileName.isEmpty())
            out << c.FileName;
    return out;
}

QString StripModel::counterText() const
{
    return QString::number(SelectedCount) + u'/' + QString::number(FileCount);
}

QRect fitThumbCell(int s, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return QRect();
    const double r = double(pictureHeight) / double(pictureWidth);
    int w, h, left, top;
    if (r > 1) {
        h = s - 4;
        w = vcl::truncInt(h / r) + 6;
        left = vcl::truncInt((s - w - 2) / 2.0);
        top = vcl::truncInt((s - h - 2) / 2.0);
    } else {
        w = s - 4;
        h = vcl::truncInt(w * r);
        left = 2;
        top = vcl::truncInt((s - h - 2) / 2.0);
    }
    return QRect(left, top, w, h);
}

QRect fitPreview(int panelW, int panelH, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return QRect();
    const double r = double(pictureHeight) / double(pictureWidth);
    int w, h, left, top;
    if (r > 1) {
        h = panelH - 4;
        w = vcl::truncInt(h / r);
        left = vcl::truncInt((panelW - w - 2) / 2.0);
        top = 2;
    } else {
        w = panelW - 4;
        h = vcl::truncInt(w * r);
        left = 2;
        top = vcl::truncInt((panelH - h - 2) / 2.0);
    }
    return QRect(left, top, w, h);
}
