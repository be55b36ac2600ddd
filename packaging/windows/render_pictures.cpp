// Draws the programs' SVG pictures as the PNG and ICO files of the Windows
// build, which has no SVG renderer: run on the build machine, with its Qt.
//   render_pictures png SVG OUT SIZE       one square PNG
//   render_pictures ico SVG OUT SIZE...    an icon file holding every size
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

QImage draw(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void append16(QByteArray &out, quint16 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void append32(QByteArray &out, quint32 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// An icon file whose images are PNGs, which Windows reads at every size.
QByteArray ico(QSvgRenderer &svg, const QList<int> &sizes)
{
    QByteArray header;
    QByteArray images;
    append16(header, 0); // reserved
    append16(header, 1); // an icon
    append16(header, quint16(sizes.size()));
    const quint32 first = 6 + 16 * quint32(sizes.size());
    for (int size : sizes) {
        const QByteArray image = png(draw(svg, size));
        header.append(char(size >= 256 ? 0 : size)); // 0 is 256
        header.append(char(size >= 256 ? 0 : size));
        header.append(char(0)); // no palette
        header.append(char(0));
        append16(header, 1);  // planes
        append16(header, 32); // bits a pixel
        append32(header, quint32(image.size()));
        append32(header, first + quint32(images.size()));
        images += image;
    }
    return header + images;
}

int fail(const char *why)
{
    std::fprintf(stderr, "render_pictures: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawn on images alone: no windowing system is needed.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5 || (arguments[1] != u"png" && arguments[1] != u"ico"))
        return fail("usage: render_pictures png|ico SVG OUT SIZE...");
    QSvgRenderer svg(arguments[2]);
    if (!svg.isValid())
        return fail("the SVG file cannot be read");
    QList<int> sizes;
    for (const QString &argument : arguments.mid(4)) {
        bool number = false;
        const int size = argument.toInt(&number);
        if (!number || size < 1 || size > 256)
            return fail("a size is a number from 1 to 256");
        sizes << size;
    }
    const QByteArray bytes =
        arguments[1] == u"png" ? png(draw(svg, sizes.first())) : ico(svg, sizes);
    QSaveFile out(arguments[3]);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail("the file cannot be written");
    return 0;
}
