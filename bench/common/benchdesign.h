#pragma once
// Pieces of the benchmarks that place elements: a design area as the main window has it, and the
// photo to measure with the imaging module loaded.
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "benchutil.h"
#include "common/imagekit6.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"

namespace bench {

// A backdrop, paper and design base of the given size at 100 % and 96 dpi, made the design state's
// for as long as it lives.
class DesignArea {
public:
    explicit DesignArea(QSize size)
    {
        LibFormDesignInit();
        m_backdrop.resize(size + QSize(100, 100));
        auto* paper = new QWidget(&m_backdrop);
        paper->setGeometry(20, 20, size.width() + 10, size.height() + 10);
        m_base = new QWidget(paper);
        m_base->setGeometry(4, 4, size.width(), size.height());
        UseDesignArea(&m_backdrop, paper, m_base);
    }
    ~DesignArea()
    {
        DesignState& ds = designState();
        ds.DesignCtl = nullptr;
        ds.PaperPanel = nullptr;
        ds.PaperBase = nullptr;
    }
    QWidget* base() const { return m_base; }

private:
    QWidget m_backdrop;
    QWidget* m_base = nullptr;
};

// The photo named on the command line, or a 24 MP test photo written into tmp; the imaging module
// is loaded. Its bytes, or empty (with a message) when something failed.
inline QByteArray benchPhoto(int argc, char** argv, const QTemporaryDir& tmp, QString* path)
{
    *path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("photo24mp.jpg"));
    if (argc <= 1 && !writeTestPhoto(*path)) {
        std::fprintf(stderr, "could not write the test photo\n");
        return {};
    }
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return {};
    }
    QFile f(*path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace bench
