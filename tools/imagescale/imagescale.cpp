// imagescale INPUT WIDTH HEIGHT OUTPUT SIZE_LIMIT
//
// Scales the image INPUT to fit into WIDTH x HEIGHT pixels (keeping its
// aspect; a smaller image keeps its size) and writes it to OUTPUT in the
// format of OUTPUT's suffix (PNG when it has none). An image whose decoded
// pixels (4 bytes each) would take more than SIZE_LIMIT bytes is not read
// (SIZE_LIMIT 0: no limit).
//
// Exit status: 0 scaled, 2 resolution too high, 1 anything else (bad
// arguments, unreadable input, output not written).
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ReadNumber(const char* text, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: imagescale INPUT WIDTH HEIGHT OUTPUT SIZE_LIMIT\n");
        return 1;
    }
    long long width = 0;
    long long height = 0;
    long long limit = 0;
    if (!ReadNumber(argv[2], width) || !ReadNumber(argv[3], height) || !ReadNumber(argv[5], limit) || width < 1 ||
        height < 1 || width > 65535 || height > 65535) {
        std::fprintf(stderr, "imagescale: bad size\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QSize size = reader.size();
    if (!size.isValid()) {
        std::fprintf(stderr, "imagescale: cannot read %s\n", argv[1]);
        return 1;
    }
    if (limit > 0 && static_cast<long long>(size.width()) * size.height() * 4 > limit) {
        return 2;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "imagescale: cannot read %s\n", argv[1]);
        return 1;
    }
    if (image.width() > width || image.height() > height) {
        image = image.scaled(static_cast<int>(width), static_cast<int>(height), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    const QString output = QString::fromLocal8Bit(argv[4]);
    const QByteArray suffix = QFileInfo(output).suffix().toLower().toLatin1();
    if (!image.save(output, suffix.isEmpty() ? "PNG" : suffix.constData())) {
        std::fprintf(stderr, "imagescale: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
