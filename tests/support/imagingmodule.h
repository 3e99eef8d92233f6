#pragma once
// The imaging module the tests use: the one built beside them, named to the program through
// VELMORA_IMAGEKIT as a packaged program finds its own.
#include <QFile>
#include <QString>

#include "common/imagekit6.h"

namespace testenv {

inline QString imagingModulePath()
{
    return QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so");
}

// Names the built module to the program (which loads it when it starts); false when it is not built.
inline bool useImagingModule()
{
    const QString module = imagingModulePath();
    qputenv("VELMORA_IMAGEKIT", QFile::encodeName(module));
    return QFile::exists(module);
}

// Names the built module and loads it; false when it is not built or cannot be loaded.
inline bool loadImagingModule()
{
    return useImagingModule() && LoadImageKitLibraries();
}

} // namespace testenv
