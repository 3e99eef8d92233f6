#include "browse/layoutpreview.h"

#include <QFile>
#include <cstring>

#include "platform/inifile.h"

namespace {
quint16 u16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
qint32 i32(const char* p)
{
    return qint32(quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
                  | quint32(quint8(p[3])) << 24);
}
qint16 i16(const char* p) { return qint16(u16(p)); }
} // namespace

LayoutPreview readLayoutPreview(const QString& path)
{
    LayoutPreview out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const qint64 fileSize = f.size();
    const QByteArray head = f.read(108);
    if (head.size() < 108) {
        out.result = LayoutPreview::NotALayout;
        return out;
    }
    const char* h = head.constData();
    const bool magic = quint8(h[0]) == 8 && std::memcmp(h + 1, "Kavidesk", 8) == 0;
    const quint16 version = u16(h + 16);
    if (!magic || (version != 400 && version != 350 && version != 300)) {
        out.result = LayoutPreview::NotALayout;
        return out;
    }
    const qint16 kind = i16(h + 18);
    if (kind != -1 && kind != 1) {
        out.result = LayoutPreview::NotALayout;
        return out;
    }
    const qint64 offset = qint64(u16(h + 20)) + qint64(u16(h + 22));
    const qint32 size = i32(h + 24);
    const int nameLen = quint8(h[28]);
    if (nameLen > 50 || size < 0) {
        out.result = LayoutPreview::Damaged;
        return out;
    }
    out.paperName = IniFile::decodeText(head.mid(29, nameLen));
    if (size == 0) {
        out.result = LayoutPreview::NoPicture;
        return out;
    }
    if (offset < 108 || offset + qint64(size) > fileSize || !f.seek(offset)) {
        out.result = LayoutPreview::Damaged;
        return out;
    }
    out.jpeg = f.read(size);
    out.result = out.jpeg.size() == size ? LayoutPreview::Shown : LayoutPreview::Damaged;
    return out;
}
