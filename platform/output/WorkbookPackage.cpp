/*
 * Changes single parts of a finished xlsx package in memory, reading the zip records directly and
 * using zlib for the data. rewritten() walks the central directory, offers the parts it can unpack
 * to a callback and builds new local headers, data and directory entries as it goes. The two
 * public functions are callbacks over it, one for the application properties and one for the
 * targets of external links. When the zip structure is not as expected, or no part changes, the
 * input bytes come back as they were.
 */
#include "platform/output/WorkbookPackage.h"

#include <QRegularExpression>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <optional>

namespace platform::output {

namespace {

// Zip records (no zip64: a package with it is left alone).
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentral = 0x06054b50;
constexpr int kLocalSize = 30;
constexpr int kCentralSize = 46;
constexpr int kEndSize = 22;
constexpr quint16 kDataDescriptor = 0x0008;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// Put together byte by byte, so neither alignment nor the machine's byte order matters. The caller
// has to make sure that four bytes are there.
quint32 read32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 read16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    // Lowest byte first: 0x04034b50 is written as 50 4b 03 04.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void put16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

std::optional<QByteArray> inflated(const QByteArray &data, quint32 size)
{
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream z{};
    // Negative window bits mean raw deflate data; zip entries carry no zlib header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // One call is enough because the output buffer already has the full size given in the
    // directory.
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // A stream that stops early or yields another length than stated is refused.
    if (result != Z_STREAM_END || z.total_out != size)
        return std::nullopt;
    return out;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

namespace {

/// `xlsx` with each part that `rewrite` changes (given the part's name and its text) stored anew;
/// unchanged when no part changes or the package cannot be read.
QByteArray rewritten(const QByteArray &xlsx,
                     const std::function<std::optional<QByteArray>(const QByteArray &, const QByteArray &)> &rewrite)
{
    // Searched from the back, since the end record follows everything else but its own comment.
    const qsizetype end = xlsx.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + kEndSize > xlsx.size() || read32(xlsx, end) != kEndOfCentral)
        return xlsx;
    const int entries = read16(xlsx, end + 10);
    const quint32 centralSize = read32(xlsx, end + 12);
    const quint32 centralOffset = read32(xlsx, end + 16);
    // Widened before adding, so that two large 32-bit values do not wrap round and pass the check.
    if (qsizetype(centralOffset) + centralSize > end)
        return xlsx;

    QByteArray files, central;
    qsizetype at = centralOffset;
    bool replaced = false;
    for (int i = 0; i < entries; ++i) {
        if (at + kCentralSize > end || read32(xlsx, at) != kCentralHeader)
            return xlsx;
        const quint16 nameLength = read16(xlsx, at + 28);
        const quint16 extraLength = read16(xlsx, at + 30);
        const quint16 commentLength = read16(xlsx, at + 32);
        const qsizetype entryEnd = at + kCentralSize + nameLength + extraLength + commentLength;
        if (entryEnd > end)
            return xlsx;
        // This copy keeps the entry's name, extra field and comment; only the fixed fields changed
        // below differ.
        QByteArray entry = xlsx.mid(at, entryEnd - at);
        const QByteArray name = xlsx.mid(at + kCentralSize, nameLength);
        quint16 method = read16(entry, 10);
        quint32 crc = read32(entry, 16);
        quint32 packedSize = read32(entry, 20);
        quint32 size = read32(entry, 24);
        const quint32 local = read32(entry, 42);
        // All ones in a size or offset is the zip64 mark that the real value is kept elsewhere.
        if (packedSize == 0xffffffff || size == 0xffffffff || local == 0xffffffff ||
            qsizetype(local) + kLocalSize > xlsx.size() || read32(xlsx, local) != kLocalHeader)
            return xlsx;
        // The local header has its own name and extra lengths, which may differ from those in the
        // directory, so the data is located with the local ones.
        const qsizetype dataAt = local + kLocalSize + read16(xlsx, local + 26) + read16(xlsx, local + 28);
        if (dataAt + packedSize > centralOffset)
            return xlsx;
        QByteArray data = xlsx.mid(dataAt, packedSize);

        if (method == kStored || method == kDeflated) {
            // A part that does not inflate never reaches the callback and is copied still packed,
            // like parts with other methods.
            const auto xml = method == kStored ? std::optional<QByteArray>(data) : inflated(data, size);
            const auto changed = xml ? rewrite(name, *xml) : std::nullopt;
            if (changed) {
                data = *changed;
                // A changed part is stored without compression, so both sizes are the same and the
                // checksum is taken over the very bytes written.
                method = kStored;
                size = packedSize = quint32(data.size());
                crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
                replaced = true;
            }
        }

        // The local header again, with the sizes in it (no data descriptor) and no extra field.
        QByteArray header = xlsx.mid(local, kLocalSize);
        const quint16 flags = read16(header, 6) & ~kDataDescriptor;
        put16(header, 6, flags);
        put16(header, 8, method);
        put32(header, 14, crc);
        put32(header, 18, packedSize);
        put32(header, 22, size);
        put16(header, 26, nameLength);
        put16(header, 28, 0);
        put16(entry, 8, flags);
        put16(entry, 10, method);
        put32(entry, 16, crc);
        put32(entry, 20, packedSize);
        put32(entry, 24, size);
        // The part's new offset is the length written so far (0 for the first), so this has to
        // come before the append.
        put32(entry, 42, quint32(files.size()));
        files += header + name + data;
        central += entry;
        at = entryEnd;
    }
    if (!replaced)
        return xlsx;
    QByteArray tail = xlsx.mid(end);
    // The end record keeps its entry count and comment, as no entry is added or dropped; only the
    // directory's size and place change.
    put32(tail, 12, quint32(central.size()));
    put32(tail, 16, quint32(files.size()));
    return files + central + tail;
}

} // namespace

QByteArray withApplication(const QByteArray &xlsx, const QString &application)
{
    return rewritten(xlsx, [&](const QByteArray &name, const QByteArray &xml) -> std::optional<QByteArray> {
        if (name != "docProps/app.xml")
            return std::nullopt;
        QString text = QString::fromUtf8(xml);
        // Escaping keeps the name valid inside XML: "A & B" is written as "A &amp; B".
        text.replace(QRegularExpression(QStringLiteral("<Application>[^<]*</Application>")),
                     QStringLiteral("<Application>%1</Application>").arg(escaped(application)));
        // The version of the program named before.
        text.remove(QRegularExpression(QStringLiteral("<AppVersion>[^<]*</AppVersion>")));
        return text.toUtf8();
    });
}

QByteArray withSlashedFileLinks(const QByteArray &xlsx)
{
    return rewritten(xlsx, [](const QByteArray &name, const QByteArray &xml) -> std::optional<QByteArray> {
        // A part without a backslash has nothing to change, so it skips the conversion and keeps
        // its compressed form.
        if (!name.endsWith(".rels") || !xml.contains('\\'))
            return std::nullopt;
        QString text = QString::fromUtf8(xml);
        // Group 1 is the target alone. The pattern expects Target ahead of TargetMode, and links
        // within the package do not match.
        static const QRegularExpression external(
            QStringLiteral("<Relationship [^>]*Target=\"([^\"]*)\"[^>]*TargetMode=\"External\"[^>]*/>"));
        QString out;
        qsizetype from = 0;
        for (auto it = external.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text between targets as it is and alters only the target: "fotos\a.png"
            // becomes "fotos/a.png".
            out += text.mid(from, m.capturedStart(1) - from);
            out += m.captured(1).replace(QLatin1Char('\\'), QLatin1Char('/'));
            from = m.capturedEnd(1);
        }
        out += text.mid(from);
        return out.toUtf8();
    });
}

} // namespace platform::output
