#include "browse/browsetexts.h"

#include "common/globals.h"
#include "platform/inifile.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"

namespace {
QString captionPath()
{
    const QString folder = DataFolderPath.isEmpty() ? SpecialFolders::dataFolder() : SpecialFolders::withSlash(DataFolderPath);
    return folder + QStringLiteral("CH.tmp");
}
} // namespace

namespace browsetexts {

QString caption(const QString& section, const QString& key, const QString& fallback)
{
    const IniFile ini = textvault::readWorkingCopy(captionPath());
    return ini.readString(section, key, fallback);
}

bool captionFileReadable() { return IniFile(captionPath()).status() != IniFile::Status::ReadError; }

} // namespace browsetexts
