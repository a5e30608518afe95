/*
 * Reads just enough of a finished PDF to extend it, and builds the bytes that do so. readTail()
 * starts from the last startxref and gives the Tail the other calls need; objectBody() follows the
 * cross-reference sections from there, newest to oldest; update() counts its offsets on from the
 * end of the same bytes, so `pdf` and `tail` must belong together. Objects are looked up only in
 * cross-reference tables written as plain text.
 */
#include "platform/report/PdfUpdate.h"

#include <optional>

#include <QList>

namespace platform::report::pdf {

namespace {

/// The value after `key` in a dictionary's text: the next one or three tokens ("12", "2 0 R").
QByteArray valueAfter(const QByteArray &dictionary, const QByteArray &key, bool reference)
{
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return {};
    // A short window is enough for the tokens wanted: after "/Root" in "/Root 2 0 R /Info 5 0 R"
    // they begin 2, 0, R.
    const QList<QByteArray> tokens = dictionary.mid(at + key.size(), 48).simplified().split(' ');
    if (!reference)
        return tokens.value(0);
    // Only the first letter is compared, as the next key or the closing brackets may touch it:
    // "R/Info", "R>>".
    if (tokens.size() < 3 || tokens.at(2).left(1) != "R")
        return {};
    return tokens.at(0) + ' ' + tokens.at(1) + " R";
}

/// The trailer dictionary that follows the cross-reference section at `offset`.
QByteArray trailerAfter(const QByteArray &pdf, qlonglong offset)
{
    const qsizetype trailer = pdf.indexOf("trailer", offset);
    if (trailer < 0)
        return {};
    // Stopping at startxref keeps the keys of later updates' trailers out of the search.
    const qsizetype end = pdf.indexOf("startxref", trailer);
    return pdf.mid(trailer, end < 0 ? -1 : end - trailer);
}

/// The entry of object `number` in a section of the 20-byte entries the format prescribes,
/// reached by arithmetic rather than by reading every entry: its offset, -1 when the object is
/// not in use or not in the section, nothing when the section is not written that way.
std::optional<qlonglong> fixedEntryOffset(const QByteArray &pdf, qsizetype p, qsizetype end, int number)
{
    auto space = [&] {
        while (p < end && (pdf[p] == ' ' || pdf[p] == '\r' || pdf[p] == '\n'))
            ++p;
    };
    auto integer = [&](qlonglong &value) {
        const qsizetype start = p;
        value = 0;
        while (p < end && pdf[p] >= '0' && pdf[p] <= '9' && p - start < 18)
            value = value * 10 + (pdf[p++] - '0');
        return p > start;
    };
    // An entry is ten digits of offset, a space, five of generation, a space, n or f, and a
    // two-byte line end.
    auto entryAt = [&](qsizetype e) {
        return e + 20 <= end && pdf[e + 10] == ' ' && pdf[e + 16] == ' ' && (pdf[e + 17] == 'n' || pdf[e + 17] == 'f');
    };
    for (;;) {
        space();
        if (p >= end)
            return -1;
        qlonglong first = 0, count = 0;
        if (!integer(first) || p >= end || pdf[p] != ' ')
            return std::nullopt;
        ++p;
        if (!integer(count))
            return std::nullopt;
        while (p < end && pdf[p] == ' ')
            ++p;
        if (p < end && pdf[p] == '\r')
            ++p;
        if (p < end && pdf[p] == '\n')
            ++p;
        const qsizetype entries = p;
        if (entries + count * 20 > end)
            return std::nullopt;
        // Object 7 in a subsection headed "5 4" is its third entry, 40 bytes in.
        if (number >= first && number < first + count) {
            const qsizetype e = entries + (number - first) * 20;
            if (!entryAt(e))
                return std::nullopt;
            // -1 is a definite answer; an empty optional sends offsetIn() to its token scan
            // instead.
            if (pdf[e + 17] != 'n')
                return -1;
            bool ok = false;
            const qlonglong at = pdf.mid(e, 10).toLongLong(&ok);
            return ok ? at : std::optional<qlonglong>();
        }
        // Testing the first and last entries of a skipped subsection checks the 20-byte step
        // without reading those between.
        if (count > 0 && (!entryAt(entries) || !entryAt(entries + (count - 1) * 20)))
            return std::nullopt;
        p = entries + count * 20;
    }
}

/// The offset of object `number` in the cross-reference section at `offset`, or -1.
qlonglong offsetIn(const QByteArray &pdf, qlonglong offset, int number)
{
    if (!pdf.mid(offset, 4).startsWith("xref"))
        return -1;
    const qsizetype end = pdf.indexOf("trailer", offset);
    if (end < 0)
        return -1;
    // A document of thousands of pages looks up each page: not a split of the whole table each time.
    if (const std::optional<qlonglong> fixed = fixedEntryOffset(pdf, offset + 4, end, number))
        return *fixed;
    const QList<QByteArray> tokens = pdf.mid(offset + 4, end - offset - 4).simplified().split(' ');
    qsizetype i = 0;
    while (i + 1 < tokens.size()) {
        bool ok1 = false, ok2 = false;
        const int first = tokens.at(i).toInt(&ok1);
        const int count = tokens.at(i + 1).toInt(&ok2);
        if (!ok1 || !ok2 || count < 0 || i + 2 + qsizetype(count) * 3 > tokens.size())
            return -1;
        // An entry is three tokens, after two for the heading: in "0 2 0000000000 65535 f
        // 0000000015 00000 n", object 1 has its offset at token 0 + 2 + 1 * 3 = 5 and its n at
        // token 7.
        if (number >= first && number < first + count) {
            const qsizetype entry = i + 2 + qsizetype(number - first) * 3;
            if (tokens.at(entry + 2) != "n")
                return -1;
            return tokens.at(entry).toLongLong();
        }
        i += 2 + qsizetype(count) * 3;
    }
    return -1;
}

} // namespace

std::optional<Tail> readTail(const QByteArray &pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    bool ok = false;
    Tail tail;
    tail.xref = pdf.mid(startxref + 9, 24).simplified().split(' ').value(0).toLongLong(&ok);
    if (!ok || tail.xref <= 0 || tail.xref >= startxref)
        return std::nullopt;
    const QByteArray dictionary = trailerAfter(pdf, tail.xref);
    tail.size = valueAfter(dictionary, "/Size", false).toInt(&ok);
    tail.root = valueAfter(dictionary, "/Root", true);
    tail.info = valueAfter(dictionary, "/Info", true);
    // A document may lack /Info, but the next trailer cannot be written without /Size and /Root.
    if (!ok || tail.size <= 0 || tail.root.isEmpty())
        return std::nullopt;
    return tail;
}

std::optional<QByteArray> objectBody(const QByteArray &pdf, const Tail &tail, int number)
{
    // The newest section first, then each one it names as the previous.
    qlonglong section = tail.xref;
    // Each /Prev must point lower than the section naming it, so sections that name each other in
    // a circle end the search; the guard bounds a long chain.
    for (int guard = 0; section > 0 && guard < 64; ++guard) {
        const qlonglong at = offsetIn(pdf, section, number);
        if (at > 0) {
            const QByteArray head = QByteArray::number(number) + " 0 obj";
            // The object's own header has to confirm the offset the table gave, or the body would
            // be cut from the wrong place.
            if (pdf.mid(at, head.size()) != head)
                return std::nullopt;
            const qsizetype end = pdf.indexOf("endobj", at);
            if (end < 0)
                return std::nullopt;
            return pdf.mid(at + head.size(), end - at - head.size());
        }
        bool ok = false;
        const qlonglong previous = valueAfter(trailerAfter(pdf, section), "/Prev", false).toLongLong(&ok);
        section = ok && previous < section ? previous : 0;
    }
    return std::nullopt;
}

int referencedObject(const QByteArray &reference)
{
    bool ok = false;
    const int number = reference.simplified().split(' ').value(0).toInt(&ok);
    return ok ? number : -1;
}

QByteArray textString(const QString &text)
{
    // "A" becomes <feff0041>. Hex needs no escaping of brackets or backslashes, and a surrogate
    // pair goes out as its two units.
    QByteArray utf16("\xfe\xff", 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
    return '<' + utf16.toHex() + '>';
}

QByteArray update(const QByteArray &pdf, const Tail &tail, const std::vector<Object> &objects, const QByteArray &root,
                  const QByteArray &info)
{
    // The first object header needs a line of its own; an added newline counts in the offsets
    // below.
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QByteArray xref = "xref\n";
    int size = tail.size;
    for (const Object &object : objects) {
        // Offsets count from the start of the whole document: after 1000 bytes ending in a newline
        // the first object gets 0000001000.
        const qsizetype at = pdf.size() + update.size();
        update += QByteArray::number(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
        // One subsection per object: the numbers need not follow each other.
        xref += QByteArray::number(object.number) + " 1\n" + QByteArray::number(at).rightJustified(10, '0') +
                " 00000 n \n";
        // With size 12, adding object 12 gives 13, while rewriting object 5 leaves 12.
        size = qMax(size, object.number + 1);
    }
    const qsizetype xrefAt = pdf.size() + update.size();
    // Only the information reference falls back to the old trailer; `root` is written as given, so
    // the caller must pass one.
    const QByteArray infoRef = info.isEmpty() ? tail.info : info;
    update += xref + "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + root;
    if (!infoRef.isEmpty())
        update += " /Info " + infoRef;
    // /Prev keeps the objects not rewritten here within reach of objectBody().
    update += " /Prev " + QByteArray::number(tail.xref) + " >>\nstartxref\n" + QByteArray::number(xrefAt) +
              "\n%%EOF\n";
    return update;
}

QByteArray appendUpdate(const QByteArray &pdf, const Tail &tail, const std::vector<Object> &objects,
                        const QByteArray &root, const QByteArray &info)
{
    return pdf + update(pdf, tail, objects, root, info);
}

} // namespace platform::report::pdf
