// Decodes the window's pictures with Qt's own readers when the program is built and writes their
// pixels as a C++ source, so that the start shows them without a reader or an image plugin.
//
//     artpixels OUTPUT.cpp NAME=PICTURE... [--aside NAME=PICTURE...]
//
// Each NAME becomes a BuiltPicture (pictures.h) of the picture's first frame. Those after
// --aside, which most starts never read, fill whole blocks of the kernel's fault-around (64 KiB)
// of their own, so that reading the pages beside them never maps theirs into memory
// (bench/README.md, "A larger font"). Only QtGui's
// image classes are used, with no application object, so it needs no display.
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=PICTURE...\n", argv[0]);
        return 2;
    }
    QByteArray source = "// Written by artpixels from the pictures in art/ when built.\n"
                        "#include \"pictures.h\"\n\n#include <sys/mman.h>\n";
    bool aside = false;
    QByteArrayList asideNames;
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--aside") {
            aside = true;
            continue;
        }
        const qsizetype equals = argument.indexOf('=');
        if (equals <= 0) {
            std::fprintf(stderr, "artpixels: %s is not NAME=PICTURE\n", argv[i]);
            return 2;
        }
        const QByteArray name = argument.left(equals);
        const QString path = QFile::decodeName(argument.mid(equals + 1));
        QImageReader reader(path);
        QImage image = reader.read(); // a GIF's first frame
        if (image.isNull()) {
            std::fprintf(stderr, "artpixels: %s: %s\n", qPrintable(path),
                         qPrintable(reader.errorString()));
            return 1;
        }
        // The formats QPixmap::fromImage keeps on a 24- or 32-bit screen, so that it takes the
        // pixels as they are instead of converting them into a copy.
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
        const char *format = image.hasAlphaChannel() ? "QImage::Format_ARGB32_Premultiplied"
                                                     : "QImage::Format_RGB32";
        // Written as 32-bit words, which these formats store in the machine's own byte order.
        constexpr qsizetype Block = 64 * 1024 / sizeof(quint32);
        const qsizetype words = qsizetype(image.width()) * image.height();
        source += "\nalignas(" + QByteArray(aside ? "65536" : "16") + ") const quint32 " + name
                  + "Pixels[" + QByteArray::number(aside ? (words + Block - 1) / Block * Block : words)
                  + "] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                source += x % 8 == 0 ? "\n    " : " ";
                source += "0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
            }
        }
        source += "\n};\n";
        if (aside)
            asideNames << name;
        source += "const BuiltPicture " + name + "{" + name + "Pixels, "
                  + QByteArray::number(image.width()) + ", " + QByteArray::number(image.height())
                  + ", " + format + "};\n";
    }
    // Only pictures aside have whole pages of their own; elsewhere the pages are shared with
    // what the start reads anyway.
    source += "\nvoid BuiltPicture::release() const\n{\n";
    for (const QByteArray &name : asideNames)
        source += "    if (pixels == " + name + "Pixels)\n        madvise(const_cast<quint32 *>(pixels), sizeof("
                  + name + "Pixels), MADV_DONTNEED);\n";
    source += "}\n";
    QSaveFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit()) {
        std::fprintf(stderr, "artpixels: %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
