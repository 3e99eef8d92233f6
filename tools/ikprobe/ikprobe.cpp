// ikprobe FILE...: decodes each picture at full size with the imaging kit's decoder and prints
//   <path> kind=<n> width=<w> height=<h> md5=<md5 of the 8-bit RGB pixels, row by row>
// or
//   <path> error=<code>
// The exit status is 1 when any file failed.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>

#include <cstdio>

#include "platform/imagekit/ikcore.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ikprobe FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        QByteArray bytes;
        int rc = ik::readFile(path, &bytes);
        QImage image;
        ik::Probe probe;
        if (!rc)
            rc = ik::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), 0, &image,
                            &probe);
        if (rc) {
            std::printf("%s error=%d\n", argv[i], rc);
            status = 1;
            continue;
        }
        const QByteArray md5 = QCryptographicHash::hash(ik::rgbBytes(image), QCryptographicHash::Md5).toHex();
        std::printf("%s kind=%d width=%d height=%d md5=%s\n", argv[i], probe.kind, image.width(), image.height(),
                    md5.constData());
    }
    return status;
}
